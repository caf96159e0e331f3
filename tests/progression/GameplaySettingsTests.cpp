/*
 * Loads the gameplay settings with a series of level lists and checks that an unplayable one
 * raises a DataError naming the settings file, the JSON path of the bad entry and the problem.
 * Each row writes its own settings file, starts an engine on it and asks for the settings
 * instance.
 */
#include <gtest/gtest.h>

#include "progression/GameplaySettings.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::GameplaySystem;
using Walkers::Test::GameFixture;

namespace {

class GameplaySettingsTest : public GameFixture {};

// Levels the session could not play are authoring errors, reported when the settings load.
TEST_F(GameplaySettingsTest, UnplayableLevelListsAreDataErrors) {
    // NoLevel lacks the component in its own nodes, while the other two take their content from
    // another template. Telling those apart requires the check to look into the nested template,
    // not just at the listed file.
    WriteAsset("levels/NoLevel.json", R"({"name": "NoLevel", "components": [{"type": "UILevelRoot"}]})");
    WriteAsset("levels/NestsNoLevel.json", R"({"template": "templates/LevelUI.json"})");
    WriteAsset("levels/NestsLevel.json", R"({"template": "levels/Level1.json", "name": "Wrapped"})");
    struct Case {
        const char* name;
        const char* levels;
        const char* jsonPath;  // null: the list is playable
        const char* mention;
    };
    // The `levels` text is spliced in after two fixed fields, hence its leading comma; an empty
    // text leaves the field out altogether.
    const Case cases[] = {
        {"no list", "", "/levels", "the level list is empty"},
        {"empty list", R"(, "levels": {})", "/levels", "the level list is empty"},
        {"a template without Level", R"(, "levels": {"a": "levels/Level1.json", "b": "levels/NoLevel.json"})",
         "/levels/b", "levels/NoLevel.json' has no Level component"},
        {"a nested template without Level", R"(, "levels": {"a": "levels/NestsNoLevel.json"})", "/levels/a",
         "levels/NestsNoLevel.json' has no Level component"},
        {"a null entry", R"(, "levels": {"a": null})", "/levels/a", "found null"},
        {"a nested template with Level", R"(, "levels": {"a": "levels/NestsLevel.json"})", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAsset("HC_Settings/GameplaySettings.json",
                   std::string(R"({"gameplayInitialLoading": 0, "levelInitialLoading": 0)") + c.levels + "}");
        // Made after the file is written, and new for each row, so that no row sees the settings
        // of the one before.
        _engine = std::make_unique<Platform::Engine>(Platform::EngineOptions{.assetsRoot = _assets});
        try {
            const GameplaySettings* settings = GameplaySettings::Instance();
            // Reaching this line means nothing was thrown, which is right only for a row without a
            // path.
            EXPECT_EQ(c.jsonPath, nullptr) << "expected a DataError";
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->Levels().size(), 1u);
        } catch (const Platform::DataError& e) {
            // The reverse case: a playable row must not throw. The assertion also ends the test
            // before a null path or mention is compared.
            ASSERT_NE(c.jsonPath, nullptr) << e.what();
            EXPECT_NE(e.file().find("HC_Settings/GameplaySettings.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.jsonPath(), c.jsonPath);
            EXPECT_NE(e.problem().find(c.mention), std::string::npos) << e.what();
        }
        _engine.reset();
    }
}

}  // namespace
