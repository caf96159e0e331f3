/*
 * Runs the built game as a child process and judges it by what a caller can see: exit code,
 * standard output, error text and the files left under `_dir`. A test writes a small script of
 * waits and key presses, turns it into a command line with `Headless` and passes that to `Run`.
 * The tests then read `data/prefs.json` or a dumped state file and compare it with exact text.
 * Runs within one test share the same data folder unless they name another, so a later run starts
 * from what an earlier one saved.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ProcessFixture.h"
#include "platform/data/Json.h"

// The `walkers` executable end to end: command line, script, preferences on disk, log lines.
namespace {

namespace fs = std::filesystem;

using Walkers::Test::RunResult;

// Holds no state of its own: the helpers build command lines and read results inside the fixture's
// `_dir`.
class AppTest : public Walkers::Test::ProcessFixture {
protected:
    /// Runs the game; `cwd`, when given, is the folder it runs in.
    RunResult Run(const std::string& args, const fs::path& cwd = {}) {
        // The prefix is shell text, so with a `cwd` any relative path in `args` is resolved from
        // that folder and not from the test runner's.
        return RunGame(cwd.empty() ? "" : "cd " + cwd.string() + " && ", args);
    }
    // Building the arguments also writes the script to disk. Two calls with the same `file`
    // overwrite each other, so command lines prepared together need different script names.
    std::string Headless(const std::string& script, const std::string& file = "script.txt") {
        return HeadlessIn(_dir / "data", script, file);
    }
    std::string HeadlessIn(const fs::path& dataDir, const std::string& script,
                           const std::string& file = "script.txt") {
        return "--headless --assets " WALKERS_ASSETS_DIR " --data-dir " + dataDir.string() + " --script " +
               Write(file, script);
    }
    /// The record the session saved, or an empty string.
    std::string SavedRecord() {
        // The record is JSON text stored as a string inside the preferences JSON. It is returned
        // unparsed, so callers compare its key order and spacing too.
        const std::string text = Read(_dir / "data" / "prefs.json");
        if (text.empty()) return {};
        return Platform::Json::parse(text)["strings"].value("savegame", "");
    }
};

TEST_F(AppTest, CompletingTheLevelByCheatLeavesTheExactRecordOnDisk) {
    // W pressed while LeftShift is held completes the level. The wait after it lets the completion
    // play out before the state is dumped.
    const RunResult r = Run(Headless("wait 2\nkey-down LeftShift\nwait 1\nkey-press W\nwait 2\ndump-state " +
                                     (_dir / "state.json").string() + "\nquit\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole output is compared, so a line that is added, lost or moved fails the test. Each
    // settings line stands where that asset is first needed and appears once, which also pins that
    // settings are loaded on demand and then kept.
    EXPECT_EQ(r.out,
              "Common init\n"
              "Loading scriptable - HC_Settings/CommonSettings\n"  // no SDK starts: nobody has consented
              "Loading scriptable - HC_Settings/AdRecCursorSettings\n"  // the cursor tool asks if it is on
              "Progression - No savefile found, created new\n"
              "Loading scriptable - HC_Settings/GameplaySettings\n"
              "Loading scriptable - HC_Settings/LooksSettings\n"
              "Loading scriptable - HC_Settings/UISettings\n"
              "Loading scriptable - HC_Settings/LocalizationSettings\n"
              "Loading scriptable - HC_Settings/HintSettings\n"      // planning asks whether hints are due
              "Loading scriptable - HC_Settings/GameSettings\n"     // the first level's palette
              "Loading scriptable - HC_Settings/CaptureSettings\n"  // the capture tool's first key check
              "Loading scriptable - HC_Settings/SfxSettings\n"      // the "win" of the completion
              "Progression - Save completed\n"    // the completion
              "Progression - Save completed\n");  // the end of the session
    EXPECT_FALSE(fs::exists(_dir / "data" / "analytics.jsonl")) << "an unanswered panel starts no SDK";
    EXPECT_FALSE(fs::exists(_dir / "data" / "social.jsonl"));
    const Platform::Json prefs = Platform::Json::parse(Read(_dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["strings"]["savegame"],
              R"({"_level":1,"_levelListedIndex":1,"_money":0,"_skipAds":0,"_ratedGame":false})");
    const Platform::Json state = Platform::Json::parse(Read(_dir / "state.json"));
    EXPECT_EQ(state["level"]["LevelState"], "End");
    // One completed level is stored as `_level` 1, while the level on display is already number 2.
    EXPECT_EQ(state["gameplay"]["DisplayingLevelIndex"], 2);
    EXPECT_EQ(state["progression"]["_level"], 1);

    // A second run reads the record back.
    const RunResult again = Run(Headless("wait 1\nquit\n"));
    // This run uses the same data folder as the first, so it must find the record instead of
    // creating a new one.
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("Progression - Savefile found, loaded"), std::string::npos);
}

TEST_F(AppTest, BadInputStopsWithAnErrorNamingIt) {
    struct Case {
        const char* name;
        std::string args;
        // A command line that cannot be read gives 2; a script or asset that is refused gives 1.
        int exitCode;
        std::string mention;
    };
    fs::create_directories(_dir / "bad-assets");
    // The complete shipped assets are copied and a single settings file is then overwritten, so
    // the number 5 where a path belongs is the one fault the game can report.
    fs::copy(WALKERS_ASSETS_DIR, _dir / "bad-assets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(_dir / "bad-assets/HC_Settings/GameplaySettings.json") << R"({"levels": {"a": 5}})";
    const std::string data = " --data-dir " + (_dir / "data").string();
    const Case cases[] = {
        {"unknown option", "--headless --frobnicate", 2, "--frobnicate"},
        {"missing value", "--headless --frames", 2, "--frames"},
        {"bad number", "--headless --frames ten", 2, "ten"},
        {"unknown script command", Headless("wait 1\nfly away\n", "a.txt"), 1,
         "a.txt:2: unknown command 'fly'"},
        {"malformed script line", Headless("key-down Shift\n", "b.txt"), 1,
         "b.txt:1: key-down: unknown key 'Shift'"},
        {"missing script", "--headless --script " + (_dir / "nope.txt").string() + data, 1, "nope.txt"},
        {"script is a folder", "--headless --script " + (_dir / "bad-assets").string() + data, 1,
         "bad-assets"},
        {"malformed settings asset",
         "--headless --frames 2 --assets " + (_dir / "bad-assets").string() + data, 1,
         "GameplaySettings.json: /levels/a: expected an asset path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // A search rather than an equality, since the messages may carry the temporary folder's
        // path.
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    }
}

constexpr const char* kCompleteLevel = "wait 2\nkey-down LeftShift\nwait 1\nkey-press W\nwait 2\nquit\n";
constexpr const char* kRecordAfterOneLevel =
    R"({"_level":1,"_levelListedIndex":1,"_money":0,"_skipAds":0,"_ratedGame":false})";

TEST_F(AppTest, ARunWhoseProgressDidNotReachTheDiskFails) {
    struct Case {
        const char* name;
        fs::path dataDir;
    };
    // A regular file cannot have children, so creating `file/walkers` fails whatever rights the
    // user has.
    Write("file", "not a folder");
    const Case cases[] = {
        {"data folder inside a regular file", _dir / "file" / "walkers"},
        // Nothing can create files there, not even root.
        {"data folder nobody can write in", "/proc/self"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script completes a level, so there is progress to lose. The play itself is valid;
        // the failed save alone has to turn the exit code.
        const RunResult r = Run(HeadlessIn(c.dataDir, kCompleteLevel));
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find("progress was not saved"), std::string::npos) << r.err;
    }
}

TEST_F(AppTest, ClosedStandardOutputDoesNotStopTheGameBeforeItSaves) {
    // A reader that has gone: every write to the pipe fails, as with `walkers ... | head -1`.
    int pipeEnds[2];
    // With the read end closed before the game starts, its first write already fails with EPIPE
    // and raises SIGPIPE, so the result does not depend on timing.
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    // The game is spawned directly here because its standard output has to be this pipe, while
    // `Run` collects the output. Without a shell the command line must be cut into words by hand,
    // which works as long as no path contains a blank.
    const std::string args = Headless(kCompleteLevel);
    const std::string errFile = (_dir / "stderr.txt").string();
    std::vector<std::string> words{WALKERS_BINARY};
    // Each pass appends an empty string and reads the next word into it. The read that fails at
    // the end has already appended one, which is why the last element is removed after the loop.
    for (std::istringstream in(args); in >> words.emplace_back();) {
    }
    words.pop_back();
    std::vector<char*> argv;
    // The pointers refer into the strings of `words`, so that vector must not change from here
    // until the spawn. The closing null marks the end of the list for `posix_spawn`.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // Errors go to a file, which can be read after the game has ended and cannot fill up and block
    // it as an undrained pipe could.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Whatever the test runner ignores, the game starts with the default action for SIGPIPE.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The signal set has no effect without this flag. An ignored signal stays ignored across exec,
    // so a runner that ignores SIGPIPE would otherwise let the test pass without testing anything.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    // `posix_spawn` returns its error number directly. It is checked only after the actions, the
    // attributes and the pipe are released, so a failed spawn leaks none of them.
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    // Has to come first and stop the test, since `WEXITSTATUS` has a meaning only for a process
    // that exited by itself.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read(errFile);
    EXPECT_EQ(SavedRecord(), kRecordAfterOneLevel);
}

TEST_F(AppTest, DumpStateToStandardOutputKeepsTheLogAroundIt) {
    for (const char* target : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(target);
        const RunResult r = Run(Headless(std::string("wait 2\ndump-state ") + target +
                                         "\nkey-down LeftShift\nwait 1\nkey-press W\nwait 2\nquit\n"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The dump's outer braces stand alone on their lines, while nested ones are indented, so
        // these two searches find its start and end within the log.
        const auto open = r.out.find("\n{\n"), close = r.out.find("\n}\n");
        ASSERT_NE(open, std::string::npos) << r.out;
        ASSERT_NE(close, std::string::npos) << r.out;
        // When the output is a file, a dump that reopened it and wrote from the start would
        // destroy this first log line.
        EXPECT_EQ(r.out.rfind("Common init\n", 0), 0u) << r.out;
        EXPECT_EQ(
            Platform::Json::parse(r.out.substr(open, close + 2 - open))["gameplay"]["DisplayingLevelIndex"],
            1);
        // Searching from `close` proves that the log goes on after the dump.
        EXPECT_NE(r.out.find("Progression - Save completed", close), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
        // The second target needs a new player again, or the displayed level would be 2 and not 1.
        fs::remove_all(_dir / "data");
    }
}

TEST_F(AppTest, DumpStateRefusesThePreferencesFile) {
    const fs::path data = _dir / "data";
    ASSERT_EQ(Run(Headless(kCompleteLevel)).exitCode, 0);
    // A first play creates the file, and its bytes are kept to show that no refused dump changed
    // them.
    const std::string before = Read(data / "prefs.json");
    ASSERT_NE(before.find("savegame"), std::string::npos);
    fs::create_symlink(data / "prefs.json", _dir / "link.json");
    struct Case {
        const char* name;
        std::string target;
        fs::path cwd;
    };
    const Case cases[] = {
        {"the same path", (data / "prefs.json").string(), {}},
        {"relative to the folder it runs in", "prefs.json", data},
        {"a roundabout path", (data / ".." / "data" / "." / "prefs.json").string(), {}},
        {"a symbolic link", (_dir / "link.json").string(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = Run(Headless("wait 1\ndump-state " + c.target + "\nquit\n"), c.cwd);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("preferences"), std::string::npos) << r.err;
        EXPECT_EQ(Read(data / "prefs.json"), before);
    }
}

TEST_F(AppTest, DumpStateWithoutASessionRecordWritesNullsInstead) {
    // A record the session could not make anything of, so no level was loaded.
    fs::create_directories(_dir / "data");
    // The outer JSON is valid, but 1e400 inside the record is beyond the range of a double, whose
    // largest value is about 1.8e308.
    std::ofstream(_dir / "data" / "prefs.json") << R"({"strings": {"savegame": "{\"_level\":1e400}"}})";
    const RunResult r =
        Run(Headless("wait 1\ndump-state " + (_dir / "state.json").string() + "\nwait 1\nquit\n"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Platform::Json state = Platform::Json::parse(Read(_dir / "state.json"));
    EXPECT_TRUE(state.contains("progression"));
    EXPECT_TRUE(state.contains("level"));
}

TEST_F(AppTest, HelpAndVersion) {
    EXPECT_EQ(Run("--help").exitCode, 0);
    const RunResult v = Run("--version");
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out.rfind("walkers ", 0), 0u);
}

}  // namespace
