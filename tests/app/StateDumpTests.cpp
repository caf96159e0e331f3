/*
 * Each test writes a script of taps, key presses and waits, runs the game executable on it, and
 * reads back the JSON states the script asked for along the way. A name given to DumpPath while
 * the script is built is later given to Dump, which is how a moment in the script is matched to
 * its checks. The exit code is asserted before a test's dumps are read, since a run that failed
 * may not have written them. The dumps of one script come from one process, so each state builds
 * on the taps before it, and inserting a tap changes what later dumps hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

// What `dump-state` says of the screen, the sounds and the time scale, read from the executable's runs.
namespace {

namespace fs = std::filesystem;

using Walkers::Test::RunResult;

class StateDumpTest : public Walkers::Test::ProcessFixture {
protected:
    // Both the language and the data folder are pinned: the texts compared below are English, and
    // saved progress goes under the test's own folder. Two runs within one test share that data
    // folder, so the second starts from whatever the first left there.
    std::string Common() const {
        return "--assets " WALKERS_ASSETS_DIR " --lang en --data-dir " + (_dir / "data").string();
    }
    /// The path a dump named `name` is written to.
    std::string DumpPath(const std::string& name) const { return (_dir / (name + ".json")).string(); }
    // Parses the file anew on each call, so it is useful only after RunGame has returned.
    Platform::Json Dump(const std::string& name) const { return Platform::Json::parse(Read(DumpPath(name))); }
    // Keeps the order and the duplicates of the list, so comparing the result with a vector checks
    // the sequence and the count as well as the names.
    static std::vector<std::string> Strings(const Platform::Json& list) {
        return list.get<std::vector<std::string>>();
    }
    // Matches a whole element, not a part of one: looking for "Level 1" does not accept "Level
    // 10".
    static bool Has(const Platform::Json& list, const std::string& what) {
        const auto strings = Strings(list);
        return std::find(strings.begin(), strings.end(), what) != strings.end();
    }
};

// The language button from the device's language through English, Russian, Spanish and German.
constexpr const char* kToFrench =
    "tap SettingsLanguageButton\nwait 3\ntap SettingsLanguageButton\nwait 3\n"
    "tap SettingsLanguageButton\nwait 3\ntap SettingsLanguageButton\nwait 3\n"
    "tap SettingsLanguageButton\nwait 3\n";
// Shift goes down a wait before W and is let go afterwards, so the taps that follow run with no
// key held. The text ends in a newline, which lets the next command be appended directly.
constexpr const char* kWinByCheat = "key-down LeftShift\nwait 1\nkey-press W\nwait 2\nkey-up LeftShift\n";

// Although --lang en picks the texts shown, the language setting still reads "device". That is why
// French is five taps of the language button away, not four.
TEST_F(StateDumpTest, TheUiTheSoundsAndTheTimeScaleFollowThePlayerThroughALevel) {
    // The first dump comes before any tap, so it shows the consent card; the decline then takes
    // the card away and leaves consent at 1 in the settings compared below. A command after a
    // DumpPath needs its leading newline, or it would become part of the file name.
    const std::string script = "wait 20\ndump-state " + DumpPath("consent") +
                               "\ntap DeclineButton\nwait 30\ndump-state " + DumpPath("start") +
                               "\ntap StartButton\nwait 30\ndump-state " + DumpPath("gameplay") + "\n" +
                               kWinByCheat + "wait 90\ndump-state " + DumpPath("complete") +
                               "\ntap NextButton\nwait 40\ndump-state " + DumpPath("next") +
                               "\ntap SettingsButton\nwait 5\n" + kToFrench +
                               "tap SettingsMusicButton\nwait 4\ndump-state " + DumpPath("settings") +
                               "\nquit\n";
    const RunResult r = RunGame("", "--headless --script " + Write("s.txt", script) + " " + Common());
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The buttons and sounds must match in full and in order, while the text has only to be among
    // those shown.
    struct Case {
        const char* dump;
        const char* screen;
        bool consent;
        std::vector<std::string> buttons;
        const char* text;  // one of the texts shown
        std::vector<std::string> sounds;
    };
    // Sounds add up over a level: one click for the decline, a second for StartButton, then "win"
    // after the cheat. The consent row still names UIScreenStart, because the card lies over that
    // screen, yet only the card's own buttons are listed.
    const Case cases[] = {
        {"consent",
         "UIScreenStart",
         true,
         {"PrivacyButton", "DeclineButton", "AcceptButton"},
         "Your privacy",
         {}},
        {"start", "UIScreenStart", false, {"StartButton", "MapButton", "LooksButton", "SettingsButton"}, "Level 1", {"uiClick"}},
        {"gameplay", "UIScreenGameplay", false, {"PaletteJumper", "RunButton", "PauseButton"}, "Plan the route",
         {"uiClick", "uiClick"}},
        {"complete", "UIScreenComplete", false, {"NextButton", "CompleteMapButton"}, "Level complete!",
         {"uiClick", "uiClick", "win"}},
        // A new level: its own sounds, none yet.
        {"next", "UIScreenStart", false, {"StartButton", "MapButton", "LooksButton", "SettingsButton"}, "Level 2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        const Platform::Json state = Dump(c.dump);
        const Platform::Json& ui = state["ui"];
        EXPECT_EQ(ui["screen"], c.screen);
        EXPECT_EQ(ui["consent"], c.consent);
        EXPECT_EQ(Strings(ui["buttons"]), c.buttons);
        EXPECT_TRUE(Has(ui["texts"], c.text)) << ui["texts"].dump();
        EXPECT_EQ(Strings(state["sounds"]), c.sounds);
        EXPECT_EQ(state["timeScale"], 1.0);
    }
    // The settings as set, and the music heard: the menu's, until the switch went off.
    EXPECT_EQ(Dump("start")["settings"], Platform::Json::parse(R"({"open": false, "sound": true,
        "music": true, "language": "device", "consent": 1, "musicMood": "menu", "musicPlaying": "menu"})"));
    // The mood changes with play, from "menu" on the start screen to "run" here. In the settings
    // dump it is "menu" again and stays so with the music off; only musicPlaying becomes null.
    EXPECT_EQ(Dump("gameplay")["settings"]["musicMood"], "run");
    EXPECT_EQ(Dump("settings")["settings"], Platform::Json::parse(R"({"open": true, "sound": true,
        "music": false, "language": "French", "consent": 1, "musicMood": "menu", "musicPlaying": null})"));
    EXPECT_TRUE(Has(Dump("settings")["ui"]["texts"], "Réglages")) << "French at once";
    // The texts come in drawing order: the card's title first, the labels of the buttons over it last.
    EXPECT_EQ(Strings(Dump("consent")["ui"]["texts"]).front(), "Your privacy");
    EXPECT_EQ(Strings(Dump("consent")["ui"]["texts"]).back(), "Accept");
}

// A look bought on the looks screen: the dump names it as worn and owned, and every walker of the run in it.
TEST_F(StateDumpTest, TheLooksOwnedAndWornAndTheLookOfEveryWalker) {
    fs::create_directories(_dir / "data");
    // The savegame is JSON kept as a string inside the JSON file, hence the escaped quotes. Five
    // coins are enough for the look bought below, and with npa already stored the script goes to
    // LooksButton without answering a consent card.
    Write("data/prefs.json", R"({"ints": {"npa": 0}, "floats": {}, "strings": {"savegame":
        "{\"_level\":2,\"_levelListedIndex\":0,\"_money\":5}"}})");
    // The first dump is taken before the purchase, for comparison. LooksCloseButton has to come
    // before StartButton, because the looks screen covers the start screen.
    const std::string script = "wait 20\ntap LooksButton\nwait 10\ndump-state " + DumpPath("looks") +
                               "\ntap LookSprout\nwait 5\ntap LooksBuyButton\nwait 5\ntap LooksCloseButton\n"
                               "wait 5\ntap StartButton\nwait 30\nrun\nwait 120\ndump-state " +
                               DumpPath("run") + "\nquit\n";
    const RunResult r = RunGame("", "--headless --script " + Write("s.txt", script) + " " + Common());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json before = Dump("looks");
    EXPECT_EQ(before["looks"], Platform::Json::parse(R"({"chosen": "classic", "owned": ["classic"]})"));
    EXPECT_TRUE(Has(before["ui"]["buttons"], "LookSprout")) << before["ui"]["buttons"].dump();
    EXPECT_FALSE(Has(before["ui"]["buttons"], "StartButton")) << "the looks screen covers the start screen";
    const Platform::Json after = Dump("run");
    EXPECT_EQ(after["looks"], Platform::Json::parse(R"({"chosen": "sprout", "owned": ["classic", "sprout"]})"));
    // 5 coins less the price of 3 leaves 2.
    EXPECT_EQ(after["progression"]["_money"], 2);
    // Without a walker in the dump the loop below would check nothing and still pass.
    ASSERT_FALSE(after["walkers"].empty());
    for (const auto& walker : after["walkers"]) EXPECT_EQ(walker["look"], "sprout");
}

TEST_F(StateDumpTest, OutsideALevelTheUiHasNoScreenAndTheTimeScaleFollowsTheSlowMotion) {
    // The template's demo scene: T with 1 slows time down to 0.5 for a moment.
    const std::string script = "wait 2\ndump-state " + DumpPath("before") +
                               "\nkey-down T\nwait 1\nkey-press Alpha1\nwait 20\ndump-state " +
                               DumpPath("slow") + "\nquit\n";
    const RunResult r = RunGame(
        "", "--headless --scene TemplateTest --script " + Write("s.txt", script) + " " + Common());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json before = Dump("before");
    EXPECT_EQ(before["timeScale"], 1.0);
    // Accepts 0.5 up to, but not including, 1, so the check doesn't depend on how far the slow
    // motion has got after 20 waits.
    const double slow = Dump("slow")["timeScale"].get<double>();
    EXPECT_LT(slow, 1.0);
    EXPECT_GE(slow, 0.5);

    // A second process, because the scene is chosen on the command line. It has its own script
    // file and dump name.
    const RunResult gallery = RunGame(
        "", "--headless --scene LookAround --script " +
                Write("g.txt", "wait 2\ndump-state " + DumpPath("gallery") + "\nquit\n") + " " + Common());
    ASSERT_EQ(gallery.exitCode, 0) << gallery.err;
    const Platform::Json state = Dump("gallery");
    // Comparing with nullptr asks for a JSON null: no screen is named, though the scene's texts
    // are still listed.
    EXPECT_EQ(state["ui"]["screen"], nullptr);
    EXPECT_EQ(state["ui"]["consent"], false);
    EXPECT_FALSE(state["ui"]["texts"].empty());
    EXPECT_EQ(state["sounds"], Platform::Json::array());
}

// The map through the script's taps: level 1 won by its solution, then replayed from the complete screen's
// map with no stars; bestStars keeps the better result and the progression stays on level 2.
TEST_F(StateDumpTest, BestStarsAndAReplayFromTheMap) {
    // The solution file is itself made of script commands, so it can be pasted between the taps.
    // The newline put after it keeps the next command on a line of its own.
    const std::string solution = Read(WALKERS_ASSETS_DIR "/levels/solutions/Level1.txt");
    const std::string script = "wait 20\ntap DeclineButton\nwait 10\ntap StartButton\nwait 20\n" + solution +
                               "\nwait 900\ndump-state " + DumpPath("won") + "\ntap CompleteMapButton\nwait 30\n" +
                               "dump-state " + DumpPath("map") + "\ntap MapLevel1\nwait 30\ntap StartButton\n" +
                               "wait 20\n" + kWinByCheat + "wait 90\ndump-state " + DumpPath("replayed") +
                               "\ntap NextButton\nwait 30\ndump-state " + DumpPath("back") + "\nquit\n";
    const RunResult r = RunGame("", "--headless --script " + Write("s.txt", script) + " " + Common());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // One entry per level, counted from 0, so level 1 is best[0]. The whole array is compared,
    // which means that its length of 30 is checked too.
    std::vector<int> best(30, 0);
    best[0] = 3;
    const Platform::Json won = Dump("won");
    EXPECT_EQ(won["bestStars"], Platform::Json(best));
    const Platform::Json map = Dump("map");
    EXPECT_EQ(map["ui"]["screen"], "UIScreenMap");
    EXPECT_TRUE(Has(map["ui"]["buttons"], "MapLevel1"));
    EXPECT_TRUE(Has(map["ui"]["buttons"], "MapLevel2"));
    EXPECT_FALSE(Has(map["ui"]["buttons"], "MapLevel3")) << "locked";
    const Platform::Json replayed = Dump("replayed");
    // The replayed index counts from 0 and the displayed one from 1, so level 1 is 0 in the first
    // and 1 in the second. After NextButton the replayed index is null and level 2 is displayed.
    EXPECT_EQ(replayed["gameplay"]["ReplayedLevelIndex"], 0);
    EXPECT_EQ(replayed["gameplay"]["DisplayingLevelIndex"], 1);
    EXPECT_EQ(replayed["bestStars"], Platform::Json(best));
    // The whole progression is compared, so a replay that paid out money or moved the level on
    // would fail here.
    EXPECT_EQ(replayed["progression"], won["progression"]);
    const Platform::Json back = Dump("back");
    EXPECT_EQ(back["gameplay"]["ReplayedLevelIndex"], nullptr);
    EXPECT_EQ(back["gameplay"]["DisplayingLevelIndex"], 2);
}

// A window run (under a virtual display) dumps the same members as headless and offscreen runs.
TEST_F(StateDumpTest, AWindowRunDumpsTheUiToo) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    const std::string script = Write("w.txt", "wait 20\ndump-state " + DumpPath("window") + "\nquit\n");
    // Neither --headless nor --offscreen is passed, so this opens a real window on the virtual
    // display. SDL_VIDEODRIVER is unset first, as an inherited value could choose another driver,
    // and -a lets xvfb-run pick a free display number.
    const RunResult r =
        RunGame("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1080x1920x24' ",
                "--script " + script + " " + Common());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json state = Dump("window");
    EXPECT_EQ(state["ui"]["screen"], "UIScreenStart");
    EXPECT_EQ(state["ui"]["consent"], true);
    EXPECT_EQ(Strings(state["ui"]["buttons"]),
              (std::vector<std::string>{"PrivacyButton", "DeclineButton", "AcceptButton"}));
    EXPECT_EQ(state["sounds"], Platform::Json::array());
    EXPECT_EQ(state["timeScale"], 1.0);
}

}  // namespace
