/*
 * Checks a segment's entry into a box as plain geometry, then feeds the asset loader one faulty
 * level after another. The second test needs a started game: it copies the first shipped level,
 * spoils the copy in one place, writes it as levels/Bad.json, loads it and instantiates it. A
 * `DataError` has to come out of one of those two steps, and its file, JSON path and problem text
 * are compared with the case's row.
 */
#include <string>

#include <gtest/gtest.h>

#include "level_run/LevelChecks.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "support/GameFixture.h"

namespace {

using namespace Hypercasual::Template::GameplaySystem;
using Walkers::Test::GameFixture;

// The result is the fraction of the way from `from` to `to` at which the box is met, and a
// negative value for a miss. The box spans x and y -1 to 1 and z 1.5 to 2.5, so a segment from z 0
// to z 2 meets the near face at 1.5 / 2 = 0.75. One that ends at z 1.4 falls 0.1 short, and a
// start inside the box gives 0.
TEST(LevelChecksGeometry, ASegmentEntersABoxWhereItFirstMeetsIt) {
    const glm::vec3 centre(0, 0, 2), half(1, 1, 0.5f);
    const struct {
        const char* name;
        glm::vec3 from, to;
        float enters;  // negative: misses
    } cases[] = {
        {"straight at it", {0, 0, 0}, {0, 0, 2}, 0.75f},
        {"starting inside", {0, 0, 2}, {0, 0, 4}, 0.0f},
        {"stopping short", {0, 0, 0}, {0, 0, 1.4f}, -1.0f},
        {"passing beside", {1.5f, 0, 0}, {1.5f, 0, 4}, -1.0f},
        {"passing above", {0, 1.2f, 0}, {0, 1.2f, 4}, -1.0f},
        {"going away", {0, 0, 0}, {0, 0, -2}, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float t = LevelChecks::SegmentEntersBox(c.from, c.to, centre, half);
        // A miss is judged by its sign alone, so the exact negative number is free to change; the
        // 0 of a start inside counts as a hit and is compared closely.
        if (c.enters < 0.0f)
            EXPECT_LT(t, 0.0f);
        else
            EXPECT_NEAR(t, c.enters, 1e-5f);
    }
}

class BadLevelTest : public GameFixture {};

// Each mistake a designer makes in a level file stops its loading with the file and the JSON path of the
// mistake; the shipped first level, changed in one place, stands for the level.
TEST_F(BadLevelTest, AMistakeInALevelFileNamesTheFileAndTheJsonPath) {
    StartGame();
    const Platform::Json level1 = Platform::ReadJsonFile(_assets / "levels" / "Level1.json");
    // The patches below address children by index. These two checks pin 7 to the spawner and 8 to
    // the finish, so a reordered Level1.json stops the test here instead of spoiling the wrong
    // nodes.
    ASSERT_EQ(level1["children"][7]["id"], "spawn");
    ASSERT_EQ(level1["children"][8]["template"], "templates/interactables/Finish.json");
    const struct {
        const char* name;
        const char* patch;  // a JSON merge patch, or a node replacing children[7] with "spawnNode"
        const char* file;   // the file the error names
        const char* path;
        const char* mention;
    } cases[] = {
        {"an unknown block", R"({"children": {"0": {"template": "templates/blocks/Flor.json"}}})", "Bad.json",
         "/children/0/template", "no template at 'templates/blocks/Flor.json'"},
        {"a spawner facing into a wall",
         R"({"children": {"7": {"position": [1.2, 0, 1.5], "rotation": [0, 90, 0]}}})", "Bad.json",
         "/children/7", "faces into 'Wall'"},
        {"a spawner inside a wall", R"({"children": {"7": {"position": [1.65, 0, 2]}}})", "Bad.json",
         "/children/7", "faces into 'Wall'"},
        {"a finish out of the camera's reach", R"({"children": {"8": {"position": [0, 0, 60]}}})", "Bad.json",
         "/children/8/position", "out of the camera's reach"},
        {"an unknown kind in the palette", R"({"level": {"interactableTypes": ["Jumper", "Catapult"]}})",
         "Bad.json", "/level/interactableTypes/1", "Catapult"},
        {"a negative energy", R"({"level": {"energyNum": -5}})", "Bad.json", "/level/energyNum",
         "-5 energy: a level gives 0 to 1000"},
        {"an energy beyond the HUD's figure", R"({"level": {"energyNum": 1001}})", "Bad.json",
         "/level/energyNum", "1001 energy"},
        {"a kind number in the palette", R"({"level": {"interactableTypes": [0]}})", "Bad.json",
         "/level/interactableTypes/0", "None"},
        {"a misspelt member", R"({"waterr": -1})", "Bad.json", "/waterr",
         "unknown member 'waterr' (the base offers level, camera, limits, water)"},
        {"a water height that is no number", R"({"water": "low"})", "Bad.json", "/water",
         "expected an object of node members or a height"},
        {"an unknown camera member", R"({"camera": {"fov": 40}})", "Bad.json", "/camera/fov",
         "unknown node member 'fov'"},
        {"a missing base", R"({"base": "templates/level_run/NoBase.json"})", "Bad.json", "/base",
         "no template at 'templates/level_run/NoBase.json'"},
        {"an id the base uses", R"({"children": {"0": {"id": "sun"}}})", "Bad.json", "/children/0/id",
         "duplicate id 'sun'"},
        {"no spawner with the id the base names", R"({"children": {"7": {"id": "spawner"}}})", "Bad.json",
         "/children", "no child has the id that its base refers to: "},
        {"an override of nothing", R"({"overrides": {"#moon/Light": {"intensity": 1}}})", "Bad.json",
         "/overrides/#moon~1Light", "names no component"},
        {"an override of an unknown field", R"({"overrides": {"#sun/Light": {"intensty": 1}}})", "Bad.json",
         "/overrides/#sun~1Light/intensty", "intensty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one case's mistake never carries over into the
        // next.
        Platform::Json level = level1;
        Platform::Json patch = Platform::Json::parse(c.patch);
        // Children are patched by index, the rest merged.
        if (auto children = patch.find("children"); children != patch.end()) {
            // The keys are indices written as strings, "7" for the eighth child. `update` replaces
            // the members the patch names and keeps the rest, so a moved spawner still has its id.
            for (auto it = children->begin(); it != children->end(); ++it)
                level["children"][std::stoul(it.key())].update(it.value());
            // Left in, the index-keyed object would replace the whole children array in the update
            // below.
            patch.erase("children");
        }
        // Top-level members are replaced whole, not merged in depth: after {"level": {"energyNum":
        // -5}} the file's "level" holds energyNum alone.
        level.update(patch);
        // Every case writes the same path, so templates loaded for an earlier case must go before
        // this one is read.
        _engine->assets().Clear();
        WriteAsset("levels/Bad.json", level.dump(2));
        try {
            const Platform::Template* bad = _engine->assets().Load<Platform::Template>("levels/Bad.json");
            ASSERT_NE(bad, nullptr);
            Platform::Instantiate(*bad);
            // Reached when neither loading nor instantiating threw. It records a failure without
            // leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const Platform::DataError& e) {
            EXPECT_NE(e.file().find(c.file), std::string::npos) << e.what();
            // The path must match exactly, while file and problem need only contain the expected
            // text. It is a JSON Pointer, in which a slash inside a key is written ~1: the key
            // "#sun/Light" appears as "#sun~1Light".
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            EXPECT_NE(e.problem().find(c.mention), std::string::npos) << e.what();
        }
    }
}

}  // namespace
