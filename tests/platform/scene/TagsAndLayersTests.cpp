/*
 * Checks how the layer and tag names in ProjectSettings/TagsAndLayers.json are read when an engine
 * is constructed. One test writes a series of malformed settings and expects the constructor to
 * throw a DataError that carries the file, the JSON path and the problem. The other writes valid
 * settings, restarts the engine so that they are read, and queries Layers and Tags.
 */
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/scene/CoreFixture.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Tags.h"

namespace {

using namespace Platform;
using ::testing::HasSubstr;

using TagsAndLayersTest = CoreTest::CoreFixture;

TEST_F(TagsAndLayersTest, MalformedSettingsStopTheEngineNamingFileAndPath) {
    struct Case {
        const char* name;
        const char* text;  // null: a folder in the file's place
        const char* path;
        const char* problem;
    };
    // The path is a JSON pointer, so an empty one means the document itself. For duplicates it
    // names the later entry and the message names the earlier: "Floor" at index 4 repeats index 1.
    const Case cases[] = {
        {"a folder in its place", nullptr, "", "expected a JSON file, found a folder"},
        {"duplicate layer", R"({"layers": ["Default", "Floor", "", "", "Floor"]})", "/layers/4",
         "duplicate layer name 'Floor' (also at /layers/1)"},
        {"duplicate tag", R"({"layers": ["Default"], "tags": ["Finish", "Player", "Finish"]})", "/tags/2",
         "duplicate tag name 'Finish' (also at /tags/0)"},
        {"not an object", R"(["Default"])", "", "expected an object"},
        {"unknown member", R"({"layers": ["Default"], "sortingLayers": []})", "/sortingLayers",
         "unknown setting 'sortingLayers'"},
        {"layers missing", R"({"tags": []})", "/layers", "expected an array of at most 32 layer names"},
        {"too many layers", nullptr, "/layers", "expected an array of at most 32 layer names"},
        {"layer not a string", R"({"layers": ["Default", 3]})", "/layers/1",
         "expected a layer name (string)"},
        {"tags not an array", R"({"layers": ["Default"], "tags": "Finish"})", "/tags",
         "expected an array of tag names"},
        {"tag not a string", R"({"layers": ["Default"], "tags": [null]})", "/tags/0", "expected a tag name"},
    };
    const std::filesystem::path file = _assets / "ProjectSettings" / "TagsAndLayers.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file or a folder with contents here, and remove_all
        // clears both.
        std::filesystem::remove_all(file);
        // The two cases without text are told apart by name, so their null text never reaches
        // WriteAsset.
        if (std::string(c.name) == "a folder in its place") {
            std::filesystem::create_directories(file / "inside");
        } else if (std::string(c.name) == "too many layers") {
            std::string layers = R"({"layers": [)";
            // Builds 33 distinct names, L0 to L32, one more than the limit; being distinct, they
            // cannot trip the duplicate check instead.
            for (int i = 0; i < 33; ++i) layers += (i ? ", \"L" : "\"L") + std::to_string(i) + "\"";
            WriteAsset("ProjectSettings/TagsAndLayers.json", layers + "]}");
        } else {
            WriteAsset("ProjectSettings/TagsAndLayers.json", c.text);
        }
        try {
            Engine failed(EngineOptions{.assetsRoot = _assets});
            ADD_FAILURE() << "no DataError";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), file.string());
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_THAT(e.problem(), HasSubstr(c.problem));
        }
    }
}

// Empty names leave layers unnamed, so they may repeat; so may names that differ only in case.
TEST_F(TagsAndLayersTest, EmptyLayerNamesMayRepeat) {
    WriteAsset("ProjectSettings/TagsAndLayers.json",
               R"({"layers": ["Default", "", "", "floor", "", "Floor"], "tags": ["Untagged", "Finish"]})");
    // Settings are read while an engine is constructed, so the new file needs a restart.
    RestartEngine();
    EXPECT_EQ(Layers::NameToLayer("floor"), 3);
    EXPECT_EQ(Layers::NameToLayer("Floor"), 5);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(31), "");
    EXPECT_TRUE(Tags::IsDefined("Finish"));
    EXPECT_FALSE(Tags::IsDefined("Player"));
}

}  // namespace
