/*
 * Edits a copy of the three-spawner stage as JSON, writes it back into the test's assets and loads
 * it, to pin down which levels are accepted. Broken variants must throw a DataError that names
 * file, path and problem, and must leave no GameLevel instance; values exactly at the limits must
 * load. A separate test destroys a playing level and checks that the instance is already cleared
 * while the level's own components are being torn down.
 */
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "level_run/GameLevel.h"
#include "level_run/LevelRunFixture.h"
#include "platform/data/Json.h"
#include "platform/scene/GameObject.h"

namespace Walkers::Test {
namespace {

using Hypercasual::Template::GameplaySystem::GameLevel;
using Platform::Json;

class GameLevelTest : public LevelRunFixture {
protected:
    // The three-spawner stage with its GameLevel (components/1) or its nodes changed.
    Json Stage() const { return Json::parse(std::ifstream(_assets / "levels/fixtures/Spawners.json")); }
    // Returns a reference into the document, so assigning through it changes the level that is
    // about to be written. The fixed index is also why the expected paths begin with
    // /components/1.
    static Json& Fields(Json& level) { return level["components"][1]; }
    static Json& Node(Json& level, const std::string& id) {
        // Children without an id read as an empty string and are passed over.
        for (auto& child : level["children"])
            if (child.value("id", "") == id) return child;
        // A missing node stops the test, so a case cannot run on an unchanged stage by accident.
        throw std::runtime_error("no node " + id);
    }
};

// Each of these loaded before and left the level running for ever (walkers lost, never spawned, or far
// out of reach), or broke the palette at start; now the level is refused before anything of it is built.
TEST_F(GameLevelTest, LevelsThatCouldNeverEndAreRefusedAtLoadNamingFileAndPath) {
    // Read once before the loop, because each case overwrites the same file. Reading it again
    // inside would pile one case's damage on the next.
    const Json original = Stage();
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        // A JSON Pointer, in which a slash inside a key is written ~1: the key
        // "#spawner/CharactersSpawner" appears as "#spawner~1CharactersSpawner". Child numbers are
        // positions in the stage file, so reordering its children changes them.
        const char* jsonPath;
        const char* mention;
    };
    const Case cases[] = {
        {"the main spawner listed again",
         [](Json& l) { Fields(l)["charactersSpawners"] = {"#spawnB/CharactersSpawner", "#spawn/CharactersSpawner"}; },
         "/components/1/charactersSpawners/1", "listed again"},
        {"a further spawner listed twice",
         [](Json& l) { Fields(l)["charactersSpawners"] = {"#spawnB/CharactersSpawner", "#spawnB/CharactersSpawner"}; },
         "/components/1/charactersSpawners/1", "listed again"},
        {"a null spawner among others",
         [](Json& l) { Fields(l)["charactersSpawners"] = {"#spawnB/CharactersSpawner", nullptr, "#spawnC/CharactersSpawner"}; },
         "/components/1/charactersSpawners/1", "null"},
        {"no spawner at all", [](Json& l) { Fields(l)["charactersSpawner"] = nullptr; Fields(l)["charactersSpawners"] = Json::array(); },
         "/components/1/charactersSpawner", "no spawner"},
        {"no walkers", [](Json& l) { Fields(l)["charactersNum"] = 0; }, "/components/1/charactersNum", "1 to 1000"},
        {"fewer than none", [](Json& l) { Fields(l)["charactersNum"] = -5; }, "/components/1/charactersNum", "1 to 1000"},
        {"more walkers than the limit", [](Json& l) { Fields(l)["charactersNum"] = 1001; }, "/components/1/charactersNum",
         "1 to 1000"},
        {"the main spawner far out", [](Json& l) { Node(l, "spawn")["position"] = {3e38, 0, 0}; }, "/children/5/position",
         "beyond the world's limits"},
        {"a further spawner far below", [](Json& l) { Node(l, "spawnC")["position"] = {0, -1e6, 0}; }, "/children/7/position",
         "beyond the world's limits"},
        {"an inactive spawner", [](Json& l) { Node(l, "spawnB")["active"] = false; }, "/children/6/active", "inactive"},
        {"a spawner switched off",
         [](Json& l) { Node(l, "spawnC")["overrides"] = {{"#spawner/CharactersSpawner", {{"enabled", false}}}}; },
         "/children/7/overrides/#spawner~1CharactersSpawner/enabled", "switched off"},
        {"None in the palette", [](Json& l) { Fields(l)["interactableTypes"] = {1, 0}; }, "/components/1/interactableTypes/1",
         "None"},
        {"a palette past the limit", [](Json& l) { Fields(l)["interactableTypes"] = Json(std::vector<int>(17, 1)); },
         "/components/1/interactableTypes", "at most 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json level = original;
        c.change(level);
        WriteAsset("levels/fixtures/Spawners.json", level.dump());
        try {
            PlayLevel("fixtures/Spawners");
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "the level loaded";
        } catch (const Platform::DataError& e) {
            // The file and the problem are matched by part of their text, while the path must
            // match exactly.
            EXPECT_NE(e.file().find("levels/fixtures/Spawners.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.jsonPath(), c.jsonPath) << e.what();
            EXPECT_NE(e.problem().find(c.mention), std::string::npos) << e.what();
        }
        // Checked before the engine is reset, so it is the failed load that must leave nothing
        // behind, not the reset that tidies up.
        EXPECT_EQ(GameLevel::Instance(), nullptr) << "something of the refused level was left";
        _engine.reset();
    }
}

// The counterpart to the refusals: 1000 walkers pass where 1001 fail, 16 palette entries where 17
// fail, and a spawner exactly at the world limit still counts as inside.
TEST_F(GameLevelTest, LevelsAtTheLimitsLoadAndPlay) {
    Json level = Stage();
    Fields(level)["charactersNum"] = GameLevel::kMaxCharacters;
    Fields(level)["interactableTypes"] = Json(std::vector<int>(GameLevel::kMaxPaletteEntries, 1));
    Node(level, "spawnC")["position"] = {GameLevel::kWorldLimit, 0, 0};
    WriteAsset("levels/fixtures/Spawners.json", level.dump());
    PlayLevel("fixtures/Spawners");
    ASSERT_EQ(Level().Spawners().size(), 3u);
    // The literal pins the constant's value, so changing kMaxCharacters also means changing this
    // test.
    EXPECT_EQ(Level().CharactersNum(), 1000);
}

}  // namespace
}  // namespace Walkers::Test

using namespace Hypercasual::Template::GameplaySystem;

namespace {

/// Looks at the level's instance while its object is being torn down.
class InstanceProbe final : public Platform::Component {
public:
    PLATFORM_TYPE(InstanceProbe)
    static inline bool sawInstance = true;

protected:
    // The result goes into a static member because the probe itself is destroyed along with the
    // level.
    void OnDestroy() override { sawInstance = GameLevel::Instance() != nullptr; }
};

class GameLevelInstanceTest : public Walkers::Test::LevelRunFixture {};

// Anything torn down with the level, or after it, finds no level rather than a destroyed one.
TEST_F(GameLevelInstanceTest, TheInstanceIsClearedWhenTheLevelGoes) {
    PlayLevel("fixtures/Walk");
    GameLevel& level = Level();
    // Placed on the level's own object, so its OnDestroy runs as part of the same teardown.
    level.gameObject().AddComponent<InstanceProbe>();
    // Starts as true, so the test also fails if OnDestroy never runs; false can only come from the
    // probe having looked and found no level.
    InstanceProbe::sawInstance = true;
    // Teardown finishes within this call, and `level` must not be used after it.
    Platform::DestroyImmediate(&level.gameObject());
    EXPECT_FALSE(InstanceProbe::sawInstance);
    EXPECT_EQ(GameLevel::Instance(), nullptr);
}

}  // namespace
