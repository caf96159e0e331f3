/*
 * Runs the game executable as a separate process, mostly with SDL's offscreen driver, and judges
 * it by its exit code, its output and the files it leaves. Screenshots are checked for size only;
 * what a run plays is checked by comparing its dumped state with that of a headless run of the
 * same script. In those comparisons the quality member is checked by itself and then erased, since
 * a headless run has none. Other tests cover options that are refused, and a run ended by a
 * signal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <stb_image.h>
#include <glm/glm.hpp>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

// The `walkers` executable with a window: offscreen runs drawn through SDL's offscreen driver.
namespace {

namespace fs = std::filesystem;

using Walkers::Test::RunResult;

class WindowedAppTest : public Walkers::Test::ProcessFixture {
protected:
    /// `prefix` goes before the program (environment changes).
    RunResult Run(const std::string& args, const std::string& prefix = "SDL_VIDEODRIVER=offscreen") {
        // The space keeps the prefix apart from the program's name. The default driver setting is
        // passed to headless runs as well.
        return RunGame(prefix + " ", args);
    }
    std::string Common() const {
        return "--assets " WALKERS_ASSETS_DIR " --data-dir " + (_dir / "data").string();
    }
    // stbi_info reads only the image's header. A missing or unreadable file gives 0x0, which
    // equals none of the expected sizes, so the comparison fails without a check of its own.
    static glm::ivec2 PngSize(const fs::path& file) {
        int w = 0, h = 0, channels = 0;
        if (!stbi_info(file.string().c_str(), &w, &h, &channels)) return {0, 0};
        return {w, h};
    }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(WindowedAppTest, OffscreenScriptsWriteScreenshotsOfTheScreensSize) {
    struct Case {
        const char* name;
        std::string options;
        glm::ivec2 size;
    };
    const Case cases[] = {
        {"default portrait window", "", {540, 960}},
        {"--geometry", "--geometry 300x500", {300, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same two names, so the files are removed at the end of each;
        // otherwise a case that wrote nothing could pass on the earlier pictures.
        const fs::path first = _dir / "first.png", second = _dir / "second.png";
        const std::string script = Write("shots.txt", "wait 3\nscreenshot " + first.string() +
                                                          "\nwait 2\nscreenshot " + second.string() + "\n");
        const RunResult r =
            Run("--offscreen --scene LookAround " + c.options + " --script " + script + " " + Common());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(PngSize(first), c.size);
        EXPECT_EQ(PngSize(second), c.size);
        // The line belongs to the run and not to a screenshot: two pictures, one line.
        EXPECT_EQ(Count(r.out, "First frame after "), 1) << r.out;
        EXPECT_EQ(r.err, "");
        fs::remove(first);
        fs::remove(second);
    }
}

TEST_F(WindowedAppTest, OffscreenRunsPlayAScriptExactlyAsHeadlessRunsDo) {
    // Both runs use the same play.txt, rewritten with another dump path just before each. That
    // works because the first process has ended by then.
    const auto script = [&](const std::string& dump) {
        return Write("play.txt",
                     "wait 20\nkey-down LeftShift\nwait 1\nkey-press W\nwait 5\ndump-state " + dump + "\n");
    };
    // Either way the shown frames last what --frame-time says.
    for (const std::string frameTime : {"", "--frame-time 0.125 "}) {
        SCOPED_TRACE(frameTime);
        const fs::path headless = _dir / "headless.json", offscreen = _dir / "offscreen.json";
        // Each run begins with no saved data. If the second found what the first had saved, the
        // states could differ for a reason other than the way they were drawn.
        fs::remove_all(_dir / "data");
        ASSERT_EQ(Run("--headless " + frameTime + "--script " + script(headless.string()) + " " + Common()).exitCode,
                  0);
        fs::remove_all(_dir / "data");
        const RunResult r = Run("--offscreen " + frameTime + "--script " + script(offscreen.string()) + " " + Common());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The same state, but for the tier the picture is drawn at, which a headless run does not have.
        Platform::Json drawn = Platform::Json::parse(Read(offscreen)), simulated = Platform::Json::parse(Read(headless));
        EXPECT_EQ(drawn["quality"], "high");
        EXPECT_EQ(simulated["quality"], nullptr);
        drawn.erase("quality");
        simulated.erase("quality");
        EXPECT_EQ(drawn, simulated);
    }
}

// A level played through at each forced tier ends as it does headless: the picture's quality never changes
// the run. The tier is in the state, and the log says it was forced.
TEST_F(WindowedAppTest, AForcedQualityTierIsInTheStateAndTheRunEndsTheSameAtEveryTier) {
    std::ifstream solutionFile(WALKERS_ASSETS_DIR "/levels/solutions/Level1.txt");
    std::stringstream solution;
    solution << solutionFile.rdbuf();
    // A stream on a file that can't be opened yields no text, and the script would then play the
    // level without a single placement.
    ASSERT_FALSE(solution.str().empty());
    const auto play = [&](const std::string& options, const fs::path& dump) {
        const std::string script = Write("level.txt", "wait 5\ntap AcceptButton\nwait 5\ntap StartButton\nwait 10\n" +
                                                          solution.str() + "\nwait 300\ndump-state " + dump.string() +
                                                          "\nquit\n");
        return Run(options + " --frame-time 0.0625 --lang en --level Level1 --script " + script + " " + Common());
    };
    const fs::path headless = _dir / "headless.json";
    ASSERT_EQ(play("--headless", headless).exitCode, 0);
    Platform::Json expected = Platform::Json::parse(Read(headless));
    // Makes sure the reference is a win, so that the equality below compares levels played to
    // their end and not two runs that both got nowhere.
    ASSERT_EQ(expected["run"]["stars"], 3) << "the solution wins";
    expected.erase("quality");
    // The lowest tier differs from the highest in every setting (the offscreen default, checked above).
    for (const std::string tier : {"low"}) {
        SCOPED_TRACE(tier);
        const fs::path dump = _dir / (tier + ".json");
        const RunResult r = play("--offscreen --quality " + tier, dump);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Quality: " + tier + " (forced)"), std::string::npos) << r.out;
        Platform::Json state = Platform::Json::parse(Read(dump));
        EXPECT_EQ(state["quality"], tier);
        state.erase("quality");
        EXPECT_EQ(state, expected);
    }
}

// Exit code 2 goes with options refused as given, and those rows pass no assets or data folder;
// code 1 goes with problems met once the run is set up. Each row also names a piece of text the
// error must contain, such as the valid scene LookAround for an unknown one.
TEST_F(WindowedAppTest, WindowProblemsStopWithAnErrorNamingThem) {
    struct Case {
        const char* name;
        std::string prefix;
        std::string args;
        int exitCode;
        std::string mention;
    };
    // The refused frame times lie on both sides of the range: 0.01 is under 1/60 (about 0.0167)
    // and 2 is over one second, while nan is no number to compare at all.
    const Case cases[] = {
        {"bad geometry", "", "--offscreen --geometry 540by960", 2, "--geometry"},
        {"tiny geometry", "", "--offscreen --geometry 2x2", 2, "16 to 16384"},
        {"frame time not a number", "", "--headless --frame-time fast", 2, "--frame-time"},
        {"frame time of nothing", "", "--headless --frame-time 0", 2, "1/60"},
        {"frame time below the game's frame", "", "--headless --frame-time 0.01", 2, "1/60"},
        {"frame time over a second", "", "--offscreen --frame-time 2", 2, "1/60"},
        {"frame time not finite", "", "--headless --frame-time nan", 2, "1/60"},
        {"frame time for a window", "", "--frame-time 0.05 --frames 1", 2, "--headless or --offscreen"},
        {"unknown quality", "", "--offscreen --quality ultra", 2, "low, medium, high or auto"},
        {"quality of nothing drawn", "", "--headless --quality low", 2, "headless"},
        {"unknown scene", "", "--offscreen --frames 1 --scene Nowhere " + Common(), 1, "LookAround"},
        {"no display for a window", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "--frames 1 " + Common(), 1, "--offscreen"},
        {"unwritable screenshot", "",
         "--offscreen --script " +
             Write("bad.txt", "wait 1\nscreenshot " + (_dir / "no/such/dir.png").string() + "\n") + " " +
             Common(),
         1, "no/such/dir.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty prefix stands for Run's default. Passing it on as it is would start the program
        // without the offscreen driver.
        const RunResult r = c.prefix.empty() ? Run(c.args) : Run(c.args, c.prefix);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    }
}

// Unlike the unwritable offscreen screenshot above, which ends with exit code 1, this one leaves
// the exit code at 0. With nothing drawn, the first-frame line is not printed either.
TEST_F(WindowedAppTest, HeadlessScreenshotsStayAnErrorLineAndTheRunGoesOn) {
    const RunResult r = Run("--headless --script " +
                            Write("s.txt", "wait 1\nscreenshot " + (_dir / "x.png").string() + "\nwait 1\n") +
                            " " + Common());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("has no renderer (headless)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(_dir / "x.png"));
    EXPECT_EQ(Count(r.out, "First frame after"), 0);
}

// SIGTERM (and SIGINT, and the close button) stop a window run normally: the session saves its record.
TEST_F(WindowedAppTest, ATerminatedWindowRunStopsNormallyAndSaves) {
    const std::string run = std::string(WALKERS_BINARY) + " --offscreen " + Common();
    // The shell starts the game in the background, gives it two seconds, sends SIGTERM and writes
    // the status from wait to a file. The single quotes leave $pid and $? to the inner shell, so
    // the paths must not contain a single quote themselves.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen sh -c '" + run + " >" + (_dir / "out.txt").string() +
                            " 2>&1 & pid=$!; sleep 2; kill -TERM $pid; wait $pid; echo $? >" +
                            (_dir / "status.txt").string() + "'";
    // This 0 is the status of the closing echo, not the game's; that one is in status.txt.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // A process killed by an unhandled SIGTERM would give 143 here (128 + 15), so 0 shows that the
    // game ended by itself.
    EXPECT_EQ(Read(_dir / "status.txt"), "0\n") << Read(_dir / "out.txt");
    const std::string out = Read(_dir / "out.txt");
    EXPECT_NE(out.find("Progression - Save completed"), std::string::npos) << out;
    const Platform::Json prefs = Platform::Json::parse(Read(_dir / "data" / "prefs.json"));
    EXPECT_TRUE(prefs["strings"].contains("savegame"));
}

}  // namespace
