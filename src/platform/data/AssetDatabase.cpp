/*
 * Turns asset paths into files under the assets root and reads their JSON, from disk or from text
 * held in memory. ResolveUnder checks a path, Resolve remembers the answer, and FullPath turns a
 * bad answer into a DataError. Load in the header asks PathProblem and Exists first, then comes
 * here through ReadAsset or LoadTemplate, which both get their JSON from ReadJson. CopyFolder uses
 * no database state but shares the path check and the file reader.
 */
#include "platform/data/AssetDatabase.h"

#include <fstream>
#include <limits>

#include "platform/data/Fields.h"
#include "platform/data/RegularFile.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneHost.h"

namespace Platform {

AssetDatabase::~AssetDatabase() = default;

namespace {

namespace fs = std::filesystem;

// Where `path` leads under `root` with every link followed, or empty with `problem` set.
fs::path ResolveUnder(const fs::path& root, const std::string& path, std::string& problem) {
    // A std::string can hold a NUL but system calls stop at one, so the name checked and the name
    // opened could differ.
    if (path.find('\0') != std::string::npos) {
        problem = "an asset path holds no NUL character";
        return {};
    }
    const fs::path relative(path);
    // Joining a rooted path with operator/ would drop the base. has_root_path also catches forms
    // that is_absolute lets through on Windows, such as a drive letter without a slash.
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
    // weakly_canonical resolves the part that exists and only normalises the rest, so a missing
    // file still gets a path here and Exists reports it later.
    const fs::path full = fs::weakly_canonical(base / relative, ec);
    if (ec) {
        problem = "the asset path '" + path + "' cannot be resolved: " + ec.message();
        return {};
    }
    // With base /a/assets, "../b.json" becomes /a/b.json, whose relative form starts with ".." and
    // is refused, while "x/../y.json" becomes y.json and passes. Whole path elements are compared,
    // so /a/assets2 does not count as inside /a/assets.
    const fs::path inside = full.lexically_relative(base);
    if (inside.empty() || *inside.begin() == "..") {
        problem = "the asset path '" + path + "' leads outside the assets folder";
        return {};
    }
    return full;
}

}  // namespace

// Failures are cached as well as successes. The reference points into a std::map, so later
// insertions leave it valid, but ReadJson and Clear erase entries and end its life.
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
    if (!r.full.empty() && _provided.contains(path)) return true;
    // With an error_code, a file that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return !r.full.empty() && fs::is_regular_file(r.full, ec);
}

Json AssetDatabase::ReadJson(const std::string& path) {
    // Load has just filled this entry through PathProblem and Exists; if it stayed, FullPath would
    // return that earlier answer.
    _resolved.erase(path);
    const fs::path file = FullPath(path);
    if (auto it = _provided.find(path); it != _provided.end()) return ParseJson<Json>(it->second.text, it->second.label);
    std::string bytes;
    std::string error;
    // The resolved path has no links left: one put in its place since is refused, not followed.
    switch (ReadRegularFile(file, bytes, error, kMaxJsonBytes, /*followLinks=*/false)) {
        case FileRead::Missing:
            throw DataError(file.string(), "", "cannot open the file: it does not exist");
        case FileRead::Failed:
            throw DataError(file.string(), "", "the file " + error);
        case FileRead::Read:
            break;
    }
    return ParseJson<Json>(bytes, file.string());
}

void AssetDatabase::ProvideJson(const std::string& path, std::string text, std::string label) {
    FullPath(path);  // the same rule as a file's path
    if (text.size() > kMaxJsonBytes)
        throw DataError(label, "", "is larger than an asset may be (" + std::to_string(kMaxJsonBytes) + " bytes)");
    _provided[path] = {std::move(text), std::move(label)};
    // Makes the next Load parse the new text. An asset loaded earlier from this path is destroyed
    // here, so raw pointers to it end too.
    _loaded.erase(path);
}

std::string AssetDatabase::SourceName(const std::string& path) const {
    if (auto it = _provided.find(path); it != _provided.end()) return it->second.label;
    return FullPath(path).string();
}

void AssetDatabase::CopyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::path base = fs::canonical(from, ec);
    if (ec) throw DataError(from.string(), "", "the assets folder cannot be resolved: " + ec.message());
    fs::create_directories(to, ec);
    if (ec) throw DataError(to.string(), "", "cannot be made: " + ec.message());
    fs::recursive_directory_iterator it(base, ec), end;
    if (ec) throw DataError(base.string(), "", "cannot be listed: " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) throw DataError(base.string(), "", "cannot be listed: " + ec.message());
        const fs::path& entry = it->path();
        const fs::path relative = entry.lexically_relative(base);
        // symlink_status describes the link itself, so a link to a folder is not taken for a
        // folder below.
        const fs::file_status status = it->symlink_status(ec);
        if (ec) throw DataError(entry.string(), "", "cannot be examined: " + ec.message());
        // A folder is visited before its contents, so its copy exists by the time its files are
        // written.
        if (fs::is_directory(status)) {
            fs::create_directories(to / relative, ec);
            if (ec) throw DataError((to / relative).string(), "", "cannot be made: " + ec.message());
            continue;
        }
        fs::path source = entry;
        if (fs::is_symlink(status)) {
            // Where the game would be led: the same rule as an asset path's.
            std::string problem;
            source = ResolveUnder(base, relative.string(), problem);
            if (source.empty()) throw DataError(entry.string(), "", problem);
            if (fs::is_directory(source, ec))
                throw DataError(entry.string(), "", "is a link to a folder, which the copy does not follow");
        }
        const bool json = source.extension() == ".json";
        std::string bytes, error;
        const FileRead read = ReadRegularFile(source, bytes, error,
                                              json ? kMaxJsonBytes : std::numeric_limits<std::size_t>::max(),
                                              /*followLinks=*/false);
        if (read != FileRead::Read)
            throw DataError(entry.string(), "", read == FileRead::Missing ? "is gone" : error);
        std::ofstream out(to / relative, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream failed, and flush pushes out what is still
        // buffered, so this one test covers all three.
        if (!out.flush()) throw DataError((to / relative).string(), "", "cannot be written");
    }
}

void AssetDatabase::ReadAsset(const std::string& path, Asset& asset) {
    const Json json = ReadJson(path);
    ReadContext context;
    // The scope stays null, so object references cannot be read in such an asset, and strict keeps
    // its default, so unknown members are errors.
    context.file = SourceName(path);
    context.assets = this;
    ReadFields(json, asset, context);
}

std::unique_ptr<Template> AssetDatabase::LoadTemplate(const std::string& path) {
    Json json = ReadJson(path);
    // No fields are read at this point: the Template is handed the parsed JSON together with the
    // name that errors should use.
    return std::make_unique<Template>(std::move(json), SourceName(path));
}

AssetDatabase& Resources::Database() {
    // Looked up on each call and not kept, so a resource comes from whichever host is current at
    // that moment.
    return SceneHost::Current().assets();
}

}  // namespace Platform
