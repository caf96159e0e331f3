#include <algorithm>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

// The screens a player meets from one level to the next, frame by frame, read from `dump-state`.
namespace {

using Walkers::Test::RunResult;

class ScreenFlowAppTest : public Walkers::Test::ProcessFixture {};

TEST_F(ScreenFlowAppTest, TheFramesAfterNextShowNothingButTheNewLevelsStartScreen) {
    struct Case {
        const char* name;
        const char* button;  // pressed on the end screen
        const char* cheat;   // the key that ends the first level: W wins, S fails
        const char* caption;
        const char* screen;   // the new level's first screen
        std::vector<std::string> buttons;
    };
    // A retry goes straight back to planning.
    const Case cases[] = {{"next", "NextButton", "W", "Level 2", "UIScreenStart", {"StartButton", "MapButton", "LooksButton", "SettingsButton"}},
                          {"restart", "RestartButton", "S", "Plan the route", "UIScreenGameplay",
                           {"PaletteJumper", "RunButton", "PauseButton"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kFrames = 30;
        std::string script = "wait 20\ntap DeclineButton\nwait 10\ntap StartButton\nwait 20\n"
                             "key-down LeftShift\nwait 1\nkey-press " +
                             std::string(c.cheat) + "\nwait 2\nkey-up LeftShift\nwait 90\ntap " + c.button + "\n";
        for (int i = 0; i < kFrames; ++i)
            script += "wait 1\ndump-state " + (_dir / ("frame" + std::to_string(i) + ".json")).string() + "\n";
        const RunResult r = RunGame("", "--headless --assets " WALKERS_ASSETS_DIR " --lang en --data-dir " +
                                            (_dir / c.name).string() + " --script " +
                                            Write("s.txt", script + "quit\n"));
        ASSERT_EQ(r.exitCode, 0) << r.err;

        auto frame = [&](int i) {
            return Platform::Json::parse(Read(_dir / ("frame" + std::to_string(i) + ".json")));
        };
        // The last frame: the first screen in full, the texts and buttons every earlier frame may show.
        const Platform::Json settled = frame(kFrames - 1)["ui"];
        ASSERT_EQ(settled["screen"], c.screen) << settled.dump();
        ASSERT_EQ(settled["buttons"], Platform::Json(c.buttons));
        const auto startTexts = settled["texts"].get<std::set<std::string>>();
        ASSERT_EQ(startTexts.count(c.caption), 1u) << settled.dump();
        int newLevelFrames = 0;
        for (int i = 0; i < kFrames; ++i) {
            const Platform::Json state = frame(i);
            if (state["level"]["LevelState"] == "End") {
                EXPECT_EQ(newLevelFrames, 0) << "the old level came back";
                continue;  // the tap's press, before its release loads the level
            }
            SCOPED_TRACE("frame " + std::to_string(newLevelFrames) + " of the new level");
            ++newLevelFrames;
            const Platform::Json& ui = state["ui"];
            // Nothing but the first screen on its way in: no other panel, no caption of before.
            EXPECT_TRUE(ui["screen"].is_null() || ui["screen"] == c.screen) << ui.dump();
            EXPECT_EQ(ui["consent"], false);
            for (const auto& button : ui["buttons"])
                EXPECT_EQ(std::count(c.buttons.begin(), c.buttons.end(), button.get<std::string>()), 1) << ui.dump();
            for (const auto& text : ui["texts"])
                EXPECT_EQ(startTexts.count(text.get<std::string>()), 1u) << ui.dump();
        }
        EXPECT_GE(newLevelFrames, kFrames - 3);
    }
}

}  // namespace
