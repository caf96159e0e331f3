#include "platform/data/AssetDatabase.h"

#include "platform/data/Template.h"
#include "platform/loop/Engine.h"

namespace Platform {

AssetDatabase::~AssetDatabase() = default;

bool AssetDatabase::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(_root / path, ec);
}

void AssetDatabase::ReadAsset(const std::string& path, Asset& asset) {
    const std::filesystem::path file = _root / path;
    const Json json = ReadJsonFile(file);
    ReadContext context;
    context.file = file.string();
    context.assets = this;
    ReadFields(json, asset, context);
}

std::unique_ptr<Template> AssetDatabase::LoadTemplate(const std::string& path) {
    const std::filesystem::path file = _root / path;
    return std::make_unique<Template>(ReadJsonFile(file), file.string());
}

AssetDatabase& Resources::Database() {
    return Engine::Current().assets();
}

}  // namespace Platform
