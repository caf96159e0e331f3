/*
 * Checks that several engines can live side by side in one process. The newest one built becomes
 * the current engine, which the static facades (Layers, Tags, Application, Log) answer from, and
 * when it goes, an engine still alive takes that place. The fixture gives a first engine its own
 * layers, tags and language; the tests then build others beside it, successfully or not, and call
 * ExpectFirstEnginesState to see that nothing leaked across. The last test uses no fixture and
 * pins what the facades answer with no engine at all.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/scene/CoreFixture.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Tags.h"
#include "platform/services/Application.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;

class CurrentAtDestroy : public Component {
public:
    PLATFORM_TYPE(CurrentAtDestroy)
    Engine** seen = nullptr;

protected:
    // Writes through seen unchecked, so a test must point it at a variable that outlives the
    // component's engine.
    void OnDestroy() override { *seen = &Engine::Current(); }
};

// A first engine over its own project settings; the tests make a second one beside it.
class EngineTest : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Must be on disk before RestartEngine, since an engine reads its settings while it is
        // constructed. The seven empty names hold places 1 to 7, which puts Floor at layer 8.
        WriteAsset("ProjectSettings/TagsAndLayers.json",
                   R"({"layers": ["Default", "", "", "", "", "", "", "", "Floor"], "tags": ["Finish"]})");
        RestartEngine();
        Application::SetDeviceLanguage("ru");
        std::string pattern = (std::filesystem::temp_directory_path() / "walkers-second-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern names the real directory only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _second = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so the base TearDown
        // still runs.
        std::filesystem::remove_all(_second, ec);
        CoreFixture::TearDown();
    }
    void WriteSecond(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((_second / path).parent_path());
        std::ofstream(_second / path, std::ios::binary | std::ios::trunc) << text;
    }
    // What the facades say about the first engine's settings.
    void ExpectFirstEnginesState() {
        EXPECT_EQ(&Engine::Current(), &engine());
        EXPECT_EQ(Layers::NameToLayer("Floor"), 8);
        // Water is a built-in layer; -1 shows that the settings file replaces the built-in names
        // and does not add to them.
        EXPECT_EQ(Layers::NameToLayer("Water"), -1);
        EXPECT_TRUE(Tags::IsDefined("Finish"));
        EXPECT_FALSE(Tags::IsDefined("Player"));
        EXPECT_EQ(Application::DeviceLanguage(), "ru");
        Log::Error("first engine's line");
        EXPECT_EQ(ErrorsContaining("first engine's line"), 1);
        // Dropped so that the next call, one per case in the loop below, again counts exactly one
        // such line.
        _errors.clear();
    }

    std::filesystem::path _second;
};

TEST_F(EngineTest, ASecondEngineLeavesTheFirstEnginesSettingsAlone) {
    struct Case {
        const char* name;
        const char* settings;  // the second engine's TagsAndLayers.json; null: none
        bool starts;
    };
    // The third case is refused only once its layers have been read, so it shows whether a
    // half-finished load leaks; the fourth names Player twice.
    const Case cases[] = {
        {"with its own settings", R"({"layers": ["Default", "Player"], "tags": ["Player"]})", true},
        {"with the built-in ones", nullptr, true},
        {"failing on its tags after reading its layers",
         R"({"layers": ["Default", "Player"], "tags": "Player"})", false},
        {"failing on its layers", R"({"layers": ["Default", "Player", "Player"]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the case with null settings would read the file left by the case before it.
        std::filesystem::remove_all(_second / "ProjectSettings");
        if (c.settings) WriteSecond("ProjectSettings/TagsAndLayers.json", c.settings);
        std::vector<std::string> secondLines;
        const EngineOptions options{
            .assetsRoot = _second, .deviceLanguage = "es", .logSink = [&](Log::Level, std::string_view line) {
                secondLines.emplace_back(line);
            }};
        if (c.starts) {
            auto second = std::make_unique<Engine>(options);
            EXPECT_EQ(&Engine::Current(), second.get());
            EXPECT_EQ(Layers::NameToLayer("Floor"), -1);
            // Player is second in the case's own list, hence 1; without a file the built-in list
            // puts Water at 4.
            EXPECT_EQ(Layers::NameToLayer(c.settings ? "Player" : "Water"), c.settings ? 1 : 4);
            EXPECT_EQ(Tags::IsDefined("Player"), true);
            EXPECT_EQ(Application::DeviceLanguage(), "es");
            Log::Error("second engine's line");
            EXPECT_THAT(secondLines, ElementsAre("second engine's line"));
            EXPECT_EQ(ErrorsContaining("second"), 0);
        } else {
            EXPECT_THROW(Engine{options}, DataError);
        }
        // By now the second engine is destroyed or its constructor has thrown, so the first must
        // be current again.
        ExpectFirstEnginesState();
    }
}

// Tests and tools may hold engines side by side and let them go in any order; while one goes, its objects'
// hooks reach it, not the newest.
TEST_F(EngineTest, EnginesMayGoInAnyOrder) {
    Engine* first = &engine();
    auto second = std::make_unique<Engine>(EngineOptions{.assetsRoot = _second});
    Engine* seenOnDestroy = nullptr;
    // Created while second is current, so the object belongs to second and dies with it, although
    // third is the newest by then.
    GameObject::Create("leaver")->AddComponent<CurrentAtDestroy>()->seen = &seenOnDestroy;
    auto third = std::make_unique<Engine>(EngineOptions{.assetsRoot = _second});
    // Kept for comparing addresses after the reset; it is not dereferenced.
    Engine* secondEngine = second.get();
    second.reset();
    EXPECT_EQ(seenOnDestroy, secondEngine);
    EXPECT_EQ(&Engine::Current(), third.get());
    third.reset();
    EXPECT_EQ(&Engine::Current(), first);
    ExpectFirstEnginesState();
}

TEST(EngineFacades, WithoutAnEngineLookupsUseTheBuiltInDefaults) {
    // Stops the test if an engine is still alive, as the facades would then answer from that one.
    ASSERT_FALSE(Engine::HasCurrent());
    EXPECT_EQ(Layers::NameToLayer("Water"), 4);
    EXPECT_EQ(Layers::LayerToName(5), "UI");
    EXPECT_TRUE(Tags::IsDefined("AnyTag"));
    EXPECT_EQ(Application::DeviceLanguage(), "en");
    Log::Info("a line with no engine goes to standard output");
    // Nothing to hold them: setting is an error, not a silent global.
    EXPECT_THROW(Log::SetSink({}), FatalError);
    EXPECT_THROW(Application::SetDeviceLanguage("ru"), FatalError);
    EXPECT_THROW(Tags::Set({"Finish"}), FatalError);
}

}  // namespace
