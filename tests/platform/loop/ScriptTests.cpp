#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/loop/Script.h"
#include "platform/loop/Time.h"
#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What each frame's components saw of the keyboard and mouse.
class InputLog : public Component {
public:
    PLATFORM_TYPE(InputLog)
    std::vector<std::string> frames;

protected:
    void Update() override {
        std::string s = std::to_string(Time::FrameCount()) + ":";
        for (KeyCode k : {KeyCode::A, KeyCode::B, KeyCode::Space}) {
            const std::string name(KeyCodeName(k));
            if (Input::GetKeyDown(k)) s += " " + name + "-down";
            if (Input::GetKey(k)) s += " " + name;
            if (Input::GetKeyUp(k)) s += " " + name + "-up";
        }
        if (Input::GetMouseButtonDown(0)) s += " click";
        const glm::vec3 m = Input::MousePosition();
        if (m.x != 0 || m.y != 0) s += " at " + std::to_string(int(m.x)) + "," + std::to_string(int(m.y));
        frames.push_back(s);
    }
};

class ScriptTest : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        engine().SetInputSource(&_script);
        _log = GameObject::Create("log")->AddComponent<InputLog>();
    }
    /// Runs the script as the headless app does; gives the number of frames run.
    int Run(const std::string& text, float frameTime = 1.0f / 60) {
        _script.LoadText(text, "test.script");
        int frames = 0;
        while (_script.Prepare() == Script::Step::RunFrame) {
            engine().Frame(frameTime);
            ++frames;
        }
        return frames;
    }
    Script _script;
    InputLog* _log = nullptr;
};

TEST_F(ScriptTest, MalformedLinesNameTheSourceAndLine) {
    const char* const lines[] = {
        "jump",              // unknown command
        "wait",              // missing argument
        "wait 1 2",          // extra argument
        "wait x",            // not a number
        "wait -1",           // negative
        "wait 1.5",          // not whole
        "wait 99999999999",  // too big
        "wait-time",         //
        "wait-time abc",     //
        "wait-time -0.5",    //
        "key-down",          //
        "key-down Foo",      // unknown key
        "key-down None",     //
        "key-press a",       // key names are case-sensitive
        "key-up A B",        //
        "mouse-move 1",      //
        "mouse-move x 2",    //
        "mouse-down 3",      // buttons are 0..2
        "mouse-down 0 1",    //
        "quit now",          //
    };
    for (const char* bad : lines) {
        SCOPED_TRACE(bad);
        try {
            // Comments and blank lines count, so the bad line is line 4.
            _script.LoadText(std::string("# a run\n\nwait 1  # settle\n") + bad + "\nwait 1\n",
                             "runs/level1.txt");
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr("runs/level1.txt:4: "));
        }
    }
}

// Numbers that parse but mean nothing sensible (a wait that never ends, a mouse at NaN) are malformed lines;
// tiny ones are just numbers, and must not blow up as std::out_of_range from std::stof.
TEST_F(ScriptTest, NonFiniteNumbersAreRefusedAndTinyOnesAccepted) {
    for (const char* bad : {"wait-time nan", "wait-time inf", "mouse-move nan 2", "mouse-move 1 inf"}) {
        SCOPED_TRACE(bad);
        try {
            _script.LoadText(std::string(bad) + "\n", "bad.txt");
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr("bad.txt:1: "));
        }
    }
    try {
        EXPECT_EQ(Run("wait-time 1e-40\nmouse-move 1e-40 2\nwait 1\n"), 1);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

// Editors that write a byte-order mark put it before the first command; anywhere else it is a stray byte.
TEST_F(ScriptTest, AByteOrderMarkAtTheStartIsSkipped) {
    EXPECT_EQ(Run("\xEF\xBB\xBFwait 2\n"), 2);
    EXPECT_THROW(_script.LoadText("wait 1\n\xEF\xBB\xBFwait 2\n", "x"), ScriptError);
}

TEST_F(ScriptTest, KeyPressIsDownInOneFrameAndUpInTheNext) {
    EXPECT_EQ(Run("key-press Space\nwait 1\nwait 2\n"), 3);
    EXPECT_THAT(_log->frames, ElementsAre("1: Space-down Space", "2: Space-up", "3:"));
}

TEST_F(ScriptTest, CommandsBetweenWaitsLandInTheSameFrame) {
    EXPECT_EQ(Run("wait 1\n"
                  "key-down A\nmouse-move 10 20\nkey-down B\nmouse-down\n"
                  "wait 2\n"
                  "key-up A\nkey-up B\n"
                  "wait 1\n"
                  "quit\n"
                  "wait 5\n"),
              4);
    EXPECT_THAT(_log->frames, ElementsAre("1:", "2: A-down A B-down B click at 10,20", "3: A B at 10,20",
                                          "4: A-up B-up at 10,20"));
}

TEST_F(ScriptTest, WaitTimeRunsFramesUntilTheGameTimePassed) {
    struct Case {
        float frameTime, timeScale, seconds;
        int frames;
    };
    const Case cases[] = {{0.1f, 1, 0.35f, 4},
                          {0.1f, 1, 0.3f, 3},
                          {0.1f, 0.5f, 0.3f, 6},
                          {1.0f / 60, 1, 1, 60},
                          {0.1f, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.frameTime << ", scale " << c.timeScale);
        RestartEngine();
        engine().SetInputSource(&_script);
        Time::SetTimeScale(c.timeScale);
        EXPECT_EQ(Run("wait-time " + std::to_string(c.seconds) + "\n", c.frameTime), c.frames);
        EXPECT_GE(Time::GameTimeExact() + 1e-6, c.seconds);
    }
}

TEST_F(ScriptTest, FacilitiesAddTheirOwnCommands) {
    std::vector<int> marks;
    _script.AddCommand(
        "mark", [](const Script::Args& a) { return a.size() == 1 ? "" : std::string("expected: mark N"); },
        [&](const Script::Args& a) { marks.push_back(std::stoi(a[0]) * 100 + Time::FrameCount()); });
    _script.AddInputCommand(
        "hold-a", [](const Script::Args& a) { return a.empty() ? "" : std::string("expected: hold-a"); },
        [](const Script::Args&, InputState& s) { s.SetKey(KeyCode::A, true); });
    EXPECT_EQ(Run("mark 1\nwait 1\nmark 2\nhold-a\nwait 1\n"), 2);
    EXPECT_THAT(marks, ElementsAre(100, 201));  // between frames, before the next one
    EXPECT_THAT(_log->frames, ElementsAre("1:", "2: A-down A"));
    EXPECT_THROW(_script.LoadText("mark\n", "x"), ScriptError);
    EXPECT_THROW(_script.Load(_assets / "missing.txt"), ScriptError);
    EXPECT_THROW(_script.Load(_assets), ScriptError);  // a folder
}

// A script file must be a plain file of a sensible size: a device or FIFO would be read without end or
// waited on for ever.
TEST_F(ScriptTest, AScriptThatIsNotAPlainFileOrIsTooLargeIsRefused) {
    namespace fs = std::filesystem;
    const fs::path fifo = _assets / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path large = _assets / "large.txt";
    std::ofstream(large) << std::string(Script::kMaxScriptBytes, '#') << "\nwait 1\n";
    const fs::path limit = _assets / "limit.txt";
    std::ofstream(limit) << "wait 1\n" << std::string(Script::kMaxScriptBytes - 8, '#') << "\n";
    ASSERT_EQ(fs::file_size(limit), Script::kMaxScriptBytes);
    struct Case {
        fs::path file;
        const char* problem;
    };
    const Case cases[] = {
        {"/dev/zero", "is a character device, not a regular file"},
        {fifo, "is a FIFO, not a regular file"},
        {large, "is larger than 1048576 bytes"},
        {_assets / "missing.txt", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        ::alarm(20);  // a load that waits on the FIFO ends the test instead of hanging it
        try {
            _script.Load(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.file.string() + ": "));
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
        ::alarm(0);
    }
    EXPECT_NO_THROW(_script.Load(limit));
}

// A script's bytes in an error never reach the terminal raw: control characters and stray bytes are shown
// escaped, the rest (UTF-8 text too) as written.
TEST_F(ScriptTest, ControlBytesInErrorsAreShownEscaped) {
    struct Case {
        std::string line;
        std::string shown;
    };
    const Case cases[] = {
        {"\x1b[2J\x1b]0;owned\x07", "unknown command '\\x1b[2J\\x1b]0;owned\\x07'"},
        {"key-down \x1b[31mA", "unknown key '\\x1b[31mA'"},
        {"key-down A\001B", "unknown key 'A\\x01B'"},
        {"\x7f\xff\xc2\x9b", "unknown command '\\x7f\\xff\\xc2\\x9b'"},
        {"сдвиг", "unknown command 'сдвиг'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShowBytes(c.line));
        try {
            _script.LoadText(c.line + "\n", "run\x1b.txt");
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            const std::string what = e.what();
            EXPECT_THAT(what, HasSubstr("run\\x1b.txt:1: "));
            EXPECT_THAT(what, HasSubstr(c.shown));
            for (const char ch : what) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f);
        }
    }
    // Errors raised while the script runs are shown the same way.
    EXPECT_STREQ(ScriptError("tap \x1b[H: no such element").what(), "tap \\x1b[H: no such element");
}

// Input given just before quit or the end of the script lands in one last frame, so a tap or a lifted
// finger that cannot apply still stops the run with its error.
TEST_F(ScriptTest, InputBeforeQuitOrTheEndLandsInALastFrame) {
    EXPECT_EQ(Run("wait 1\nkey-down A\nquit\nwait 5\n"), 2);
    EXPECT_THAT(_log->frames, ElementsAre("1:", "2: A-down A"));
    _log->frames.clear();
    EXPECT_EQ(Run("key-up A\nkey-down B\n"), 1);
    EXPECT_THAT(_log->frames, ElementsAre("3: A-up B-down B"));
    _script.AddInputCommand(
        "fail", [](const Script::Args&) { return std::string(); },
        [](const Script::Args&, InputState&) { throw ScriptError("fail: cannot apply"); });
    EXPECT_THROW(Run("fail\nquit\n"), ScriptError);
    EXPECT_THROW(Run("fail\n"), ScriptError);
}

// A command that plays over frames of its own (a player's move) is done before the next command runs,
// whether that is a wait, a command between frames, quit or the end of the script.
TEST_F(ScriptTest, ACommandThatTakesFramesEndsBeforeTheNextCommandRuns) {
    int framesLeft = 0;
    std::vector<int> marks;
    _script.AddCommand(
        "hold", [](const Script::Args& a) { return a.size() == 1 ? "" : std::string("expected: hold N"); },
        [&](const Script::Args& a) { framesLeft = std::stoi(a[0]); });
    _script.AddCommand(
        "mark", [](const Script::Args&) { return std::string(); },
        [&](const Script::Args&) { marks.push_back(Time::FrameCount()); });
    _script.WaitWhile([&] { return framesLeft > 0; });
    struct Case {
        const char* script;
        int frames;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"hold 3\nmark\nquit\n", 3, {3}},
        {"hold 2\nhold 2\nmark\n", 4, {4}},
        {"mark\nhold 2\nwait 1\nmark\n", 3, {0, 3}},
        {"hold 0\nmark\n", 0, {0}},
        {"hold 2\n", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RestartEngine();
        engine().SetInputSource(&_script);
        marks.clear();
        _script.LoadText(c.script, "test.script");
        int frames = 0;
        while (_script.Prepare() == Script::Step::RunFrame) {
            engine().Frame(1.0f / 60);
            ++frames;
            if (framesLeft > 0) --framesLeft;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(marks, c.marks);
    }
}

}  // namespace
