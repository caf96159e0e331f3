/*
 * Tests the UI settings on their own, without starting the level UI: which advice a level may get,
 * and which settings files are refused. The advice test builds settings in memory from JSON and
 * draws many times to learn the possible results. The loading test patches the settings file,
 * creates an engine on those assets and asks for the instance, expecting either usable settings or
 * a DataError. It then puts the shipped file back for the next case.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform/data/JsonUtility.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Random.h"
#include "ui/LevelUiFixture.h"
#include "ui/UISettings.h"

using namespace Hypercasual::Template;
using UI::UISettings;

namespace {

class UISettingsTest : public Walkers::Test::LevelUiFixture {};

// Advices are numbered by position, so unlocks of 0, 2 and 5 become "tip0", "tip1" and "tip2" with
// those levels. An empty list gives settings without advices.
std::unique_ptr<UISettings> Advices(int algorithm, std::initializer_list<int> unlocks) {
    Platform::Json json = {{"advicesAlgorithm", algorithm}, {"advices", Platform::Json::array()}};
    int i = 0;
    for (int unlock : unlocks)
        json["advices"].push_back(
            {{"adviceText", "tip" + std::to_string(i++)}, {"progressionUnlock", unlock}});
    auto settings = std::make_unique<UISettings>();
    Platform::JsonUtility::FromJsonOverwrite(json.dump(), *settings);
    return settings;
}

// Collects the distinct results of 200 draws. Comparing the whole set shows both that each allowed
// tip turns up and that no other one does.
std::set<std::string> Draws(const UISettings& settings, int levelIndex) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(settings.GetAdvice(levelIndex));
    return seen;
}

TEST_F(UISettingsTest, TheAdviceRules) {
    Platform::Engine engine({.assetsRoot = _assets});
    // The fixed seed makes the random draws the same on each run, so a passing test does not fail
    // by chance later.
    Platform::Random::InitState(5);
    struct Case {
        const char* name;
        int algorithm;
        int levelIndex;
        std::set<std::string> possible;
    };
    // Algorithm 1 takes the advice at the level's index, 0 draws among the unlocked ones and 2
    // gives none. Unlocking is strict: at level 2 the advice with unlock 2 is still out, and at
    // level 3 it is in.
    const Case cases[] = {
        {"by index: the third", 1, 2, {"tip2"}},
        {"by index: past the list", 1, 3, {""}},
        {"random at 3: unlocked below it", 0, 3, {"tip0", "tip1"}},
        {"random at 6: all", 0, 6, {"tip0", "tip1", "tip2"}},
        {"random at 2: only the first", 0, 2, {"tip0"}},
        {"random at 0: none unlocked, no tip", 0, 0, {""}},
        {"none", 2, 4, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto settings = c.algorithm == 1 ? Advices(1, {0, 0, 0}) : Advices(c.algorithm, {0, 2, 5});
        EXPECT_EQ(Draws(*settings, c.levelIndex), c.possible);
        // Guards against a draw that filters the settings' own list, which would shrink the choice
        // for later levels.
        EXPECT_EQ(settings->Advices().size(), 3u) << "the authored list is left alone";
    }
}

TEST_F(UISettingsTest, ThePacksAreCheckedAsTheyLoad) {
    struct Case {
        const char* name;
        Platform::Json patch;
        const char* error;  // empty: loads
    };
    const Case cases[] = {
        {"shipped", Platform::Json::object(), ""},
        {"every colour", {{"uiSpritesColor", 2}}, ""},
        {"unknown colour key",
         {{"spritePacks", {{"Red", {{"startButton", "ui/button.png"}}}}}},
         "/spritePacks/Red"},
        {"chosen colour without a pack",
         {{"uiSpritesColor", 3}, {"spritePacks", {{"Green", nullptr}}}},
         "no pack for the chosen colour 'Green'"},
        {"a pack without its next button",
         {{"spritePacks", {{"Blue", {{"nextButton", nullptr}}}}}},
         "the pack needs"},
        {"unknown colour number", {{"uiSpritesColor", 4}}, "uiSpritesColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatchSettings("UISettings", c.patch);
        // Created after the patch, so that the settings are read from the changed file.
        Platform::Engine engine({.assetsRoot = _assets, .logSink = _log->Sink()});
        if (std::string(c.error).empty()) {
            const UISettings& settings = UISettings::Required();
            EXPECT_NE(settings.GetCurrentSpritesPack().NextButton(), nullptr);
            EXPECT_EQ(settings.StoreUrl(), "https://example.com/walkers/store");
        } else {
            try {
                // The first access loads and checks the file, so the error is expected from this
                // call and not from the engine's constructor.
                UISettings::Instance();
                ADD_FAILURE() << "loaded";
            } catch (const Platform::DataError& e) {
                // Only a fragment is compared, as the message may hold more; on a mismatch the
                // full text is printed.
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
        }
        PatchSettings("UISettings", {{"uiSpritesColor", 0}});
        // Patches change the working copy of the file, so the shipped text is written over it.
        // Otherwise an unknown colour key from one case would also break the cases after it.
        std::ifstream shipped(std::string(WALKERS_ASSETS_DIR) + "/HC_Settings/UISettings.json");
        std::stringstream text;
        text << shipped.rdbuf();
        WriteAsset("HC_Settings/UISettings.json", text.str());
    }
}

}  // namespace
