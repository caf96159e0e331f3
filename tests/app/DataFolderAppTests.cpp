#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

#include "app/ProcessFixture.h"

// What a hostile data folder or script does to the executable: files in the records' places that are not
// files of their own, a level play beside the player's folder, scripts that are not plain files.
namespace {

namespace fs = std::filesystem;
using Walkers::Test::RunResult;

// Killed after this long, so a run that waits on a FIFO fails the test instead of hanging it.
constexpr const char* kTimeout = "timeout -s KILL 60 ";
constexpr int kKilled = 137;
constexpr const char* kConsented = R"({"ints": {"npa": 0}, "floats": {}, "strings": {}})";

class DataFolderAppTest : public Walkers::Test::ProcessFixture {
protected:
    fs::path Data() const { return _dir / "data"; }
    RunResult Play(const std::string& args, const std::string& env = "") {
        return RunGame(env + kTimeout, "--headless --assets " WALKERS_ASSETS_DIR " " + args);
    }
    RunResult PlayIn(const fs::path& data, const std::string& script = "wait 5\nquit\n") {
        return Play("--data-dir " + data.string() + " --script " + Write("script.txt", script));
    }
    static bool IsFifo(const fs::path& file) {
        struct stat st {};
        return ::lstat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
};

// A FIFO in a data file's place is refused at once: the preferences as a file the store cannot read (the
// run saves nothing and says so), a record as a line that cannot be written.
TEST_F(DataFolderAppTest, AFifoInTheDataFolderIsRefusedWithoutWaiting) {
    struct Case {
        const char* file;
        int exitCode;
        std::string mention;
    };
    const Case cases[] = {
        {"prefs.json", 1, "prefs.json is a FIFO, not a regular file"},
        {"analytics.jsonl", 0, "analytics.jsonl: it is a FIFO, not a regular file"},
        {"social.jsonl", 0, "social.jsonl: it is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(Data());
        fs::create_directories(Data());
        if (std::string(c.file) != "prefs.json") std::ofstream(Data() / "prefs.json") << kConsented;
        ASSERT_EQ(::mkfifo((Data() / c.file).c_str(), 0600), 0);
        const RunResult r = PlayIn(Data());
        ASSERT_NE(r.exitCode, kKilled) << "the run hung on the FIFO";
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        if (c.exitCode == 1) {
            EXPECT_NE(r.err.find("this session's progress was not saved"), std::string::npos) << r.err;
        }
        EXPECT_TRUE(IsFifo(Data() / c.file)) << "left as it was";
    }
}

// A link planted in a record's place is never written through.
TEST_F(DataFolderAppTest, TheRecordsAreNeverAppendedThroughALink) {
    fs::create_directories(Data());
    std::ofstream(Data() / "prefs.json") << kConsented;
    const std::string passwd = Write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
    fs::create_symlink(passwd, Data() / "analytics.jsonl");
    fs::create_symlink(passwd, Data() / "social.jsonl");
    const RunResult r = PlayIn(Data());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Read(passwd), "root:x:0:0:root:/root:/bin/bash\n");
    EXPECT_NE(r.err.find("analytics.jsonl: it is a symbolic link, which is not followed"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Social: start not recorded"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_symlink(Data() / "analytics.jsonl"));
}

// A level play without --data-dir leaves the player's folder as it was, records too; given a folder, it
// records there.
TEST_F(DataFolderAppTest, ALevelPlayWritesNothingIntoThePlayersFolder) {
    // A Russian device answers the consent itself, so the services start and record.
    const std::string env =
        "HOME=" + (_dir / "home").string() + " XDG_DATA_HOME=" + (_dir / "xdg").string() + " ";
    const fs::path players = _dir / "xdg" / "walkers";
    fs::create_directories(players);
    std::ofstream(players / "prefs.json") << kConsented;
    const std::string script = Write("script.txt", "wait 5\nquit\n");
    const RunResult r = Play("--lang ru_RU --level Level1 --script " + script, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(players)) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"prefs.json"});
    EXPECT_EQ(Read(players / "prefs.json"), kConsented);
    EXPECT_FALSE(fs::exists(_dir / "home"));

    const RunResult given =
        Play("--lang ru_RU --level Level1 --data-dir " + Data().string() + " --script " + script, env);
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_TRUE(fs::exists(Data() / "analytics.jsonl"));
    EXPECT_FALSE(fs::exists(Data() / "prefs.json")) << "the preferences stay in memory";
}

// A script that is not a plain file, or is too large, stops the run at once with an error naming it.
TEST_F(DataFolderAppTest, AScriptThatIsNotAPlainFileOrTooLargeIsRefused) {
    struct Case {
        std::string script;
        std::string mention;
    };
    const fs::path fifo = _dir / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = Write("large.txt", std::string(2 << 20, '#') + "\nwait 1\n");
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: the script is a character device, not a regular file"},
        {fifo.string(), "fifo.txt: the script is a FIFO, not a regular file"},
        {large, "large.txt: the script is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Under a memory cap, as a phone has one, where the sanitisers do not need the address space.
#if defined(__SANITIZE_ADDRESS__)
        const std::string cap;
#else
        const std::string cap = "ulimit -v 4000000; ";
#endif
        const RunResult r = RunGame(cap + kTimeout, "--headless --assets " WALKERS_ASSETS_DIR " --data-dir " +
                                                        Data().string() + " --script " + c.script);
        ASSERT_NE(r.exitCode, kKilled) << "the run hung on the script";
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    }
}

// Terminal escapes in a script reach the terminal escaped, not as commands to it.
TEST_F(DataFolderAppTest, ControlBytesOfAScriptAreShownEscaped) {
    const RunResult r = PlayIn(Data(), "wait 1\n\x1b[2J\x1b]0;owned\x07\n");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("script.txt:2: unknown command '\\x1b[2J\\x1b]0;owned\\x07'"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.err.find('\x07'), std::string::npos);
}

}  // namespace
