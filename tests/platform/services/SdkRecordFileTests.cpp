/*
 * Checks how calls to the analytics and social SDKs become JSON lines in files under a data
 * folder, and what happens when such a line cannot be written. Each test starts with a new
 * temporary folder and a new Engine. The static SDK and SdkRecordFile calls work on the state of
 * the current engine, so an engine must exist before the folder is set, and the folder must be set
 * before calls whose lines are to be read back. The tests then compare the lines on disk with the
 * SDK's own Records() and WriteFailures().
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "platform/loop/FatalError.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/SdkRecordFile.h"
#include "platform/services/SocialSdk.h"

namespace {

using namespace Platform;
namespace fs = std::filesystem;

class SdkRecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        _dir = fs::temp_directory_path() / ("walkers-sdk-" + std::to_string(std::random_device{}()));
        fs::create_directories(_dir);
        NewEngine();
    }
    void TearDown() override {
        // The engine goes first, so it does not outlive the folder its records point to.
        _engine.reset();
        fs::remove_all(_dir);
    }
    /// A fresh run of the game: SDKs never started, recording into `_dir`.
    void NewEngine() {
        // Reset before the new engine is made: assigning straight away would construct it while
        // the old one still lives, which makes it a nested engine.
        _engine.reset();
        _engine = std::make_unique<Engine>(EngineOptions{.assetsRoot = _dir / "no-assets"});
        // Has to be repeated for each engine, since a new one starts with an empty data folder and
        // writes no files.
        SdkRecordFile::SetDataDir(_dir);
    }
    // Parses the file a line at a time, so a record that spilled over two lines would not parse. A
    // missing file gives an empty vector, because the first getline fails.
    std::vector<Json> Lines(const std::string& name) {
        std::vector<Json> lines;
        std::ifstream in(_dir / name);
        std::string line;
        while (std::getline(in, line)) lines.push_back(ParseJson(line, name));
        return lines;
    }
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(_dir)) names.insert(entry.path().filename().string());
        return names;
    }
    // Makes five records, as Initialize() is recorded too; the counts of 5 in the tests come from
    // here. The last message holds quotes and a line break, which must be escaped for its record
    // to stay on one line.
    static void SendSome() {
        AnalyticsSdk::Initialize();
        AnalyticsSdk::NewDesignEvent("LevelProgression_Start_0");
        AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Complete, "LevelListed", "Completed", "0", 2);
        AnalyticsSdk::NewResourceEvent(ResourceFlowType::Source, "CoinsCurrency", 2.0f, "CoinsItemType",
                                       "Coins");
        AnalyticsSdk::NewErrorEvent(ErrorSeverity::Error, "AdLoadingFail: \"quoted\"\nand a second line");
    }
    fs::path _dir;
    std::unique_ptr<Engine> _engine;
};

TEST_F(SdkRecordFileTest, EveryAnalyticsCallIsOneTimedJsonObjectALine) {
    SendSome();
    const std::vector<Json> lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(AnalyticsSdk::Records().size(), 5u);
    // regex_match needs the whole string to fit, so the milliseconds and the closing Z are both
    // required.
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // An assertion, not an expectation, because the next line reads the key.
        ASSERT_TRUE(lines[i].contains("time"));
        EXPECT_TRUE(std::regex_match(lines[i]["time"].get<std::string>(), utc)) << lines[i]["time"];
        // The time is only in the file, not in the record kept in memory, so it is taken out of a
        // copy before the two are compared.
        Json rest = lines[i];
        rest.erase("time");
        EXPECT_EQ(rest, AnalyticsSdk::Records()[i]);
    }
    // Indexes follow the order of SendSome(): 0 is the start, 1 the design event, 2 progression, 3
    // resource, 4 error.
    EXPECT_EQ(lines[2]["score"], 2);
    // The amount 2.0f must come back as a floating number, not as the integer 2.
    EXPECT_TRUE(lines[3]["amount"].is_number_float());
    EXPECT_EQ(lines[4]["message"], "AdLoadingFail: \"quoted\"\nand a second line");
    EXPECT_EQ(AnalyticsSdk::WriteFailures(), 0);
}

TEST_F(SdkRecordFileTest, EventsBeforeTheStartAreDropped) {
    AnalyticsSdk::NewDesignEvent("early");
    EXPECT_TRUE(AnalyticsSdk::Records().empty());
    // A dropped event does not even create the file.
    EXPECT_FALSE(fs::exists(_dir / "analytics.jsonl"));
}

TEST_F(SdkRecordFileTest, ALineThatCannotBeWrittenIsCountedAndNeverRecordedAsSent) {
    struct Case {
        const char* name;
        // Gets the record's path and puts the obstacle there before the new engine sends anything.
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"a link to a full device", [](const fs::path& file) { fs::create_symlink("/dev/full", file); }},
        {"a folder where the file should be", [](const fs::path& file) { fs::create_directory(file); }},
        {"a data folder that cannot be made",
         [](const fs::path& file) {
             // Swaps the whole data folder for a plain file of the same name, so the folder can be
             // neither used nor made.
             fs::remove_all(file.parent_path());
             std::ofstream(file.parent_path()) << "a file where the folder should be";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass before this one ended by deleting the folder.
        fs::create_directories(_dir);
        c.spoil(_dir / "analytics.jsonl");
        // Failures are counted per engine. Without a new one the second case would end at 10
        // instead of 5.
        NewEngine();
        SendSome();
        EXPECT_EQ(AnalyticsSdk::WriteFailures(), 5);
        EXPECT_TRUE(AnalyticsSdk::Records().empty());
        EXPECT_TRUE(AnalyticsSdk::IsInitialized()) << "the SDK works on; only its record is missing";
        // Removes whatever now has this name, folder or plain file, so the next pass can make the
        // folder again. A link inside is deleted itself, not its target.
        fs::remove_all(_dir);
    }
}

// A disk that fills part way through a line: the line is cut back, so the file holds only whole lines.
TEST_F(SdkRecordFileTest, ALineCutShortByAFullDiskIsRemoved) {
    std::string error;
    ASSERT_TRUE(SdkRecordFile::Append("analytics.jsonl", Json{{"event", "first"}}, error)) << error;
    // One whole line is on disk; the file must be back at exactly this size after the failed
    // append.
    const auto size = fs::file_size(_dir / "analytics.jsonl");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, the write
    // fails with an error that the code can handle.
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again.
    rlimit tight = saved;
    tight.rlim_cur = size + 5;  // room for five bytes of the next line
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is kept for later: the limit and the signal handler apply to the whole process,
    // so both are put back before any expectation can fail and print.
    const bool written = SdkRecordFile::Append("analytics.jsonl", Json{{"event", "second, longer"}}, error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(_dir / "analytics.jsonl"), size);
    ASSERT_EQ(Lines("analytics.jsonl").size(), 1u);
}

// What stands in a record's place instead of a file of its own is refused at once, never written through or
// waited on, and the record goes unwritten with the reason.
TEST_F(SdkRecordFileTest, ARecordIsNeverWrittenThroughALinkOrIntoAFifo) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        // Text the error must contain, next to the record's file name.
        const char* problem;
    };
    const fs::path passwd = _dir / "passwd";  // stands for a file of the system's
    const std::string passwdText = "root:x:0:0:root:/root:/bin/bash\n";
    // The hard link case expects "2 names" because the planted name and `passwd` itself then share
    // one file.
    const Case cases[] = {
        {"a link to another file", [&](const fs::path& file) { fs::create_symlink(passwd, file); },
         "is a symbolic link, which is not followed"},
        {"a link to a missing file", [&](const fs::path& file) { fs::create_symlink(_dir / "new", file); },
         "is a symbolic link, which is not followed"},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/null", file); },
         "is a symbolic link, which is not followed"},
        {"a hard link to another file", [&](const fs::path& file) { fs::create_hard_link(passwd, file); },
         "is a hard link (2 names for one file), which is not followed"},
    };
    for (const char* name : {"analytics.jsonl", "social.jsonl"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            // Each pass needs an empty folder, since planting a link where one already exists
            // would throw.
            fs::remove_all(_dir);
            fs::create_directories(_dir);
            // Written before planting, because a hard link can only be made to a file that exists.
            std::ofstream(passwd) << passwdText;
            c.plant(_dir / name);
            std::string error;
            ::alarm(20);  // an open that waits on the FIFO ends the test instead of hanging it
            EXPECT_FALSE(SdkRecordFile::Append(name, Json{{"event", "start"}}, error));
            ::alarm(0);
            EXPECT_NE(error.find(c.problem), std::string::npos) << error;
            EXPECT_NE(error.find(name), std::string::npos) << error;
            std::ifstream in(passwd);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), passwdText);
            // Opening the dangling link with permission to create would have made this file.
            EXPECT_FALSE(fs::exists(_dir / "new"));
        }
    }
    // Through the SDKs: counted as not written, and nothing recorded as sent.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    std::ofstream(passwd) << passwdText;
    fs::create_symlink(passwd, _dir / "analytics.jsonl");
    fs::create_symlink(passwd, _dir / "social.jsonl");
    SendSome();
    SocialSdk::Start();
    // Still 5 although the direct Append calls above failed ten times on the same engine: the SDK
    // counts only records of its own.
    EXPECT_EQ(AnalyticsSdk::WriteFailures(), 5);
    EXPECT_TRUE(AnalyticsSdk::Records().empty());
    EXPECT_EQ(SocialSdk::WriteFailures(), 1);
    EXPECT_EQ(fs::file_size(passwd), passwdText.size());
}

// A record stops at the rotation size: the file before it is kept as "<name>.1" and older ones go, so the
// two files hold the latest lines in order and neither grows past the limit.
TEST_F(SdkRecordFileTest, ARecordRotatesAtItsLimitKeepingOneOlderFile) {
    EXPECT_EQ(SdkRecordFile::kDefaultRotationBytes, 1024u * 1024u);
    EXPECT_EQ(SdkRecordFile::RotationBytes(), SdkRecordFile::kDefaultRotationBytes);
    // Small enough that 100 events pass it many times over, so more than one older file has been
    // dropped by the end.
    constexpr std::uint64_t kLimit = 600;
    SdkRecordFile::SetRotationBytes(kLimit);
    AnalyticsSdk::Initialize();
    for (int i = 0; i < 100; ++i) AnalyticsSdk::NewDesignEvent("LevelProgression_Start_" + std::to_string(i));
    SdkRecordFile::SetRotationBytes(SdkRecordFile::kDefaultRotationBytes);
    EXPECT_EQ(AnalyticsSdk::WriteFailures(), 0);
    // The exact set shows that no third file, such as a second older one, is left behind.
    EXPECT_EQ(Names(), (std::set<std::string>{"analytics.jsonl", "analytics.jsonl.1"}));
    EXPECT_LE(fs::file_size(_dir / "analytics.jsonl"), kLimit);
    EXPECT_LE(fs::file_size(_dir / "analytics.jsonl.1"), kLimit);
    // The older file is read first, so that the joined lines run from oldest to newest.
    std::vector<Json> lines = Lines("analytics.jsonl.1");
    const std::vector<Json> latest = Lines("analytics.jsonl");
    lines.insert(lines.end(), latest.begin(), latest.end());
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GE(lines.size(), 6u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // The kept lines must be the last ones sent, without a gap. With 8 lines, the first is
        // number 100 - 8 + 0 = 92 and the last is 99.
        const int number = 100 - static_cast<int>(lines.size()) + static_cast<int>(i);
        EXPECT_EQ(lines[i]["eventId"], "LevelProgression_Start_" + std::to_string(number));
    }
}

TEST_F(SdkRecordFileTest, ARotationThatCannotHappenWritesNothingMore) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;  // in the place of the older file
        // Whether the rotation, and with it the append, should succeed.
        bool rotates;
    };
    const fs::path other = _dir / "other";
    const Case cases[] = {
        // The link itself is replaced, not written through.
        {"the older file is a link", [&](const fs::path& older) { fs::create_symlink(other, older); }, true},
        {"the older file is a folder with files",
         [](const fs::path& older) {
             // Renaming a file over a folder fails, and the file inside keeps a plain delete from
             // clearing the way.
             fs::create_directory(older);
             std::ofstream(older / "inside") << "x";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        std::ofstream(other) << "left alone\n";
        // 99 characters and a line break make 100 bytes, exactly the limit set below, so one more
        // line cannot fit without a rotation.
        std::ofstream(_dir / "social.jsonl") << std::string(99, 'x') << "\n";
        c.plant(_dir / "social.jsonl.1");
        SdkRecordFile::SetRotationBytes(100);
        std::string error;
        const bool written = SdkRecordFile::Append("social.jsonl", Json{{"event", "start"}}, error);
        SdkRecordFile::SetRotationBytes(SdkRecordFile::kDefaultRotationBytes);
        EXPECT_EQ(written, c.rotates) << error;
        if (!c.rotates) {
            EXPECT_NE(error.find("cannot rotate"), std::string::npos) << error;
        }
        // Holds both ways: after a rotation the file has just the new line, and after a refused
        // one it keeps its old 100 bytes.
        EXPECT_LE(fs::file_size(_dir / "social.jsonl"), 100u);
        std::ifstream in(other);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "left alone\n");
    }
}

TEST_F(SdkRecordFileTest, SocialStartsAreRecordedWithoutTheClientToken) {
    // Started without an app id, which leaves the key out of the record instead of writing it
    // empty.
    SocialSdk::Start();
    SocialStartOptions options;
    options.clientToken = "secret-token";
    SocialSdk::Start("walkers-app-7", options);
    const std::vector<Json> lines = Lines("social.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "start");
    EXPECT_FALSE(lines[0].contains("appId"));
    EXPECT_EQ(lines[1]["appId"], "walkers-app-7");
    EXPECT_EQ(lines[1]["options"]["locale"], "en_US");
    // The record says only that a token was given, not what it was.
    EXPECT_EQ(lines[1]["options"]["clientToken"], true);
    std::ifstream in(_dir / "social.jsonl");
    // Searches the raw text, so the token would be found under any key. The extra parentheses keep
    // the compiler from reading this as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("secret-token"), std::string::npos);
}

// Each engine is a run of its own: a nested one (a level check) starts with SDKs never started and records
// nowhere, and once it goes the outer one's SDKs and folder are as they were.
TEST_F(SdkRecordFileTest, TheSdksAndTheirRecordsBelongToTheirEngine) {
    AnalyticsSdk::Initialize();
    SocialSdk::Start("walkers-app-7");
    AdsSdk::SetBehaviour({.loadDelay = 3.0f, .showSeconds = 1.0f, .loadFailure = "No fill"});
    // These settings differ from the defaults, so the nested engine would show it if any of them
    // leaked in.
    SdkRecordFile::SetRotationBytes(4096);
    {
        // Becomes the current engine while `_engine` is still alive. The block ends its life,
        // which makes the outer one current again.
        Engine nested(EngineOptions{.assetsRoot = _dir / "no-assets"});
        EXPECT_FALSE(AnalyticsSdk::IsInitialized());
        EXPECT_TRUE(AnalyticsSdk::Records().empty());
        EXPECT_FALSE(SocialSdk::IsStarted());
        EXPECT_EQ(SocialSdk::AppId(), "");
        EXPECT_EQ(AdsSdk::behaviour().loadDelay, 0.5f);
        EXPECT_TRUE(SdkRecordFile::DataDir().empty());
        EXPECT_EQ(SdkRecordFile::RotationBytes(), SdkRecordFile::kDefaultRotationBytes);
        AnalyticsSdk::Initialize();
        AnalyticsSdk::NewDesignEvent("nested");
        // The start and the event are kept in memory even though this engine has no data folder.
        EXPECT_EQ(AnalyticsSdk::Records().size(), 2u);
    }
    // The nested Initialize() did not count here, and the outer engine still has only its own
    // start record.
    EXPECT_EQ(AnalyticsSdk::InitializeCalls(), 1);
    EXPECT_EQ(AnalyticsSdk::Records().size(), 1u);
    EXPECT_EQ(SocialSdk::AppId(), "walkers-app-7");
    EXPECT_EQ(AdsSdk::behaviour().loadFailure, "No fill");
    EXPECT_EQ(SdkRecordFile::DataDir(), _dir);
    EXPECT_EQ(SdkRecordFile::RotationBytes(), 4096u);
    EXPECT_EQ(Lines("analytics.jsonl").size(), 1u) << "the nested run wrote nothing into this one's folder";

    _engine.reset();
    EXPECT_FALSE(AnalyticsSdk::IsInitialized()) << "no engine, no SDK";
    EXPECT_TRUE(SdkRecordFile::DataDir().empty());
    std::string error;
    // With nowhere to record, Append reports success and writes nothing, so the line count below
    // stays at 1. Setting a folder, in contrast, needs an engine and throws.
    EXPECT_TRUE(SdkRecordFile::Append("analytics.jsonl", Json{{"event", "late"}}, error));
    EXPECT_EQ(Lines("analytics.jsonl").size(), 1u);
    EXPECT_THROW(SdkRecordFile::SetDataDir(_dir), FatalError);
}

}  // namespace
