/*
 * Maps asset paths to files under the root and reads them as JSON records or templates. Each path
 * goes through Resolve, which remembers either the full file path or the reason for refusing it.
 * PathProblem and Exists report a refusal quietly, while FullPath throws it, so both loaders stop
 * before opening a refused file.
 */
#include "platform/data/AssetDatabase.h"

#include "platform/data/Fields.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneHost.h"

namespace Platform {

AssetDatabase::~AssetDatabase() = default;

namespace {

namespace fs = std::filesystem;

// Where `path` leads under `root` with every link followed, or empty with `problem` set.
fs::path ResolveUnder(const fs::path& root, const std::string& path, std::string& problem) {
    // System calls end a path at the first NUL, so the file opened could differ from the path
    // checked here.
    if (path.find('\0') != std::string::npos) {
        problem = "an asset path holds no NUL character";
        return {};
    }
    const fs::path relative(path);
    // Joining an absolute path to the base would discard the base.
    if (relative.has_root_path()) {
        problem = "the asset path '" + path + "' is absolute; assets are named relative to the assets folder";
        return {};
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) {
        problem = "the assets folder " + root.string() + " cannot be resolved: " + ec.message();
        return {};
    }
    // The weak form accepts a path whose last parts do not exist, so a missing file is no problem
    // here and Exists reports it instead.
    const fs::path full = fs::weakly_canonical(base / relative, ec);
    if (ec) {
        problem = "the asset path '" + path + "' cannot be resolved: " + ec.message();
        return {};
    }
    // Compares whole path components: for base /a/assets, the path /a/assets2/x becomes
    // ../assets2/x and is refused, though the text starts alike.
    const fs::path inside = full.lexically_relative(base);
    if (inside.empty() || *inside.begin() == "..") {
        problem = "the asset path '" + path + "' leads outside the assets folder";
        return {};
    }
    return full;
}

}  // namespace

// Refusals are cached too. The returned reference survives later insertions, as map nodes do not
// move, but not Clear.
const AssetDatabase::Resolution& AssetDatabase::Resolve(const std::string& path) const {
    if (auto it = _resolved.find(path); it != _resolved.end()) return it->second;
    Resolution r;
    r.full = ResolveUnder(_root, path, r.problem);
    return _resolved.emplace(path, std::move(r)).first->second;
}

std::string AssetDatabase::PathProblem(const std::string& path) const {
    return Resolve(path).problem;
}

fs::path AssetDatabase::FullPath(const std::string& path) const {
    const Resolution& r = Resolve(path);
    if (r.full.empty()) throw DataError(path, "", r.problem);
    return r.full;
}

bool AssetDatabase::Exists(const std::string& path) const {
    const Resolution& r = Resolve(path);
    std::error_code ec;
    return !r.full.empty() && fs::is_regular_file(r.full, ec);
}

void AssetDatabase::ReadAsset(const std::string& path, Asset& asset) {
    const std::filesystem::path file = FullPath(path);
    const Json json = ReadJsonFile(file);
    ReadContext context;
    context.file = file.string();
    context.assets = this;
    ReadFields(json, asset, context);
}

std::unique_ptr<Template> AssetDatabase::LoadTemplate(const std::string& path) {
    const std::filesystem::path file = FullPath(path);
    return std::make_unique<Template>(ReadJsonFile(file), file.string());
}

AssetDatabase& Resources::Database() {
    return SceneHost::Current().assets();
}

}  // namespace Platform
