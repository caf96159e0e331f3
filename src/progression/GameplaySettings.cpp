#include "progression/GameplaySettings.h"

#include "platform/data/AssetDatabase.h"
#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

// Whether the template's root object carries a component of the type, looking through templates nested at
// the root and bases. Nesting deeper than templates may nest counts as no component.
bool RootHasComponent(const Platform::Template& level, std::string_view type) {
    constexpr int kMaxNesting = 16;
    const Platform::Template* current = &level;
    for (int depth = 0; current && depth < kMaxNesting; ++depth) {
        const Platform::Json& root = current->root();
        if (!root.is_object()) return false;
        if (const auto components = root.find("components");
            components != root.end() && components->is_array()) {
            for (const auto& component : *components) {
                if (!component.is_object()) continue;
                const auto name = component.find("type");
                if (name != component.end() && name->is_string() && name->get<std::string>() == type)
                    return true;
            }
        }
        // A nested template at the root, or the base a level file extends.
        const char* member = root.contains("template") ? "template" : "base";
        const auto nested = root.find(member);
        if (nested == root.end() || !nested->is_string()) return false;
        const std::string path = nested->get<std::string>();
        const Platform::Template* holder = current;
        current = Platform::Engine::Current().assets().Load<Platform::Template>(path);
        if (!current)
            throw Platform::DataError(holder->file(), std::string("/") + member, "no template at '" + path + "'");
    }
    return false;
}

}  // namespace

void GameplaySettings::Reflect(Platform::Fields& f) {
    f("gameplayInitialLoading", gameplayInitialLoading)("levelInitialLoading", levelInitialLoading)(
        "levelsRepeatableIndex", levelsRepeatableIndex)("levels", levels);
}

// The session cannot play without a level, nor a level without its `Level`: both are authoring errors,
// reported when the settings load rather than when a player reaches the level.
void GameplaySettings::OnLoaded() {
    if (levels.Count() == 0) throw Platform::DataError(assetPath(), "/levels", "the level list is empty");
    for (const auto& [name, level] : levels.Entries()) {
        const std::string path = Platform::JoinPath("/levels", name);
        if (!level)
            throw Platform::DataError(assetPath(), path, "expected a level template path, found null");
        if (!RootHasComponent(*level, "Level"))
            throw Platform::DataError(
                assetPath(), path,
                "the root object of level template '" + level->assetPath() + "' has no Level component");
    }
}

}  // namespace Hypercasual::Template::GameplaySystem
