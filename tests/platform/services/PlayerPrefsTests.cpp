#include "platform/services/PlayerPrefs.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"

namespace fs = std::filesystem;
using Platform::Engine;
using Platform::EngineOptions;
using Platform::Log;
using Platform::PlayerPrefs;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
    static const std::regex pattern(R"(prefs\.json\.corrupt-\d{8}T\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& name : Names(dir)) {
        if (std::regex_match(name, pattern)) found.push_back(dir / name);
    }
    return found;
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("walkers-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        // The log sink belongs to an engine.
        engine_ = std::make_unique<Engine>(
            EngineOptions{.assetsRoot = dir_, .logSink = [this](Log::Level level, std::string_view line) {
                              if (level == Log::Level::Error) errors_.emplace_back(line);
                          }});
    }

    void TearDown() override {
        PlayerPrefs::Close();
        engine_.reset();
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path File() const { return dir_ / "prefs.json"; }

    nlohmann::json FileJson() const { return nlohmann::json::parse(ReadFile(File())); }

    // Every error line so far, joined, for readable failure messages.
    std::string ErrorText() const {
        std::string all;
        for (const auto& line : errors_) all += line + "\n";
        return all;
    }

    fs::path dir_;
    std::vector<std::string> errors_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveCloseAndOpen) {
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            std::numbers::pi_v<float>,
                            16777215.0f,
                            1e-38f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::nextafter(1.0f, 2.0f)};
    const int ints[] = {0, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const std::string strings[] = {"", "plain", "quote \" backslash \\ newline \n tab \t",
                                   "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93"};

    PlayerPrefs::Open(dir_ / "nested" / "data");
    for (size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) {
        PlayerPrefs::SetString("s" + std::to_string(i), strings[i]);
    }
    PlayerPrefs::Close();
    EXPECT_TRUE(PlayerPrefs::FilePath().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("i0")) << "Close empties the store";

    PlayerPrefs::Open(dir_ / "nested" / "data");
    EXPECT_EQ(PlayerPrefs::FilePath(), dir_ / "nested" / "data" / "prefs.json");
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE("float " + std::to_string(i));
        EXPECT_TRUE(SameBits(PlayerPrefs::GetFloat("f" + std::to_string(i), 7.0f), floats[i]));
    }
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 7), ints[i]);
    }
    for (size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i), "x"), strings[i]);
    }
    EXPECT_TRUE(errors_.empty()) << ErrorText();
}

TEST_F(PlayerPrefsTest, MissingFileIsAnEmptyStoreWithoutErrors) {
    PlayerPrefs::Open(dir_);
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    EXPECT_FALSE(fs::exists(File())) << "nothing is written before the first change";
    EXPECT_TRUE(errors_.empty()) << ErrorText();
}

TEST_F(PlayerPrefsTest, AKeyHoldsOneValueOfOneType) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("k", 5);
    PlayerPrefs::SetFloat("k", 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1), 2.5f);
    PlayerPrefs::SetString("k", "five");
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "five");
    PlayerPrefs::SetInt("k", 6);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 6);

    const auto doc = FileJson();
    EXPECT_EQ(doc["ints"], nlohmann::json({{"k", 6}}));
    EXPECT_TRUE(doc["floats"].empty());
    EXPECT_TRUE(doc["strings"].empty());
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    PlayerPrefs::OpenInMemory();
    EXPECT_TRUE(PlayerPrefs::FilePath().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 1);
    PlayerPrefs::SetString("c", "1");
    EXPECT_TRUE(PlayerPrefs::HasKey("a") && PlayerPrefs::HasKey("b") && PlayerPrefs::HasKey("c"));
    PlayerPrefs::DeleteKey("b");
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetFloat("b", 9), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a") || PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, FileHoldsOneObjectPerType) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "Ada");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");

    const auto doc = FileJson();
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"ints": {"level": 3}, "floats": {"volume": 0.5},
                                             "strings": {"name": "Ada"}})"));
    EXPECT_TRUE(doc["floats"]["volume"].is_number_float());
}

struct UnusableFile {
    const char* name;
    std::string bytes;
    const char* problem;  // expected in the error line
};

TEST_F(PlayerPrefsTest, UnusableFileIsReportedAndKeptAside) {
    const UnusableFile cases[] = {
        {"empty", "", "is empty"},
        {"garbage", "\x01\x02 not json", "is not valid JSON"},
        {"truncated", R"({"ints": {"a": 1)", "is not valid JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"ints not an object", R"({"ints": [1], "floats": {}, "strings": {}})", "\"ints\""},
        {"strings not an object", R"({"ints": {"a": 1}, "strings": "x"})", "\"strings\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        const fs::path dir = dir_ / c.name;
        fs::create_directories(dir);
        WriteFile(dir / "prefs.json", c.bytes);

        PlayerPrefs::Open(dir);
        ASSERT_EQ(errors_.size(), 1u) << ErrorText();
        EXPECT_NE(errors_[0].find((dir / "prefs.json").string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.problem), std::string::npos) << errors_[0];
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));

        const auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), c.bytes);
        EXPECT_NE(errors_[0].find(aside[0].string()), std::string::npos) << errors_[0];

        // The store carries on, and its saves never touch the kept copy.
        PlayerPrefs::SetInt("b", 2);
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["ints"]["b"], 2);
        EXPECT_EQ(ReadFile(aside[0]), c.bytes);
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, EachUnusableFileGetsItsOwnAsideName) {
    fs::create_directories(dir_);
    for (const std::string bytes : {"first", "second", "third"}) {
        WriteFile(File(), bytes);
        PlayerPrefs::Open(dir_);
        PlayerPrefs::Close();
    }
    std::set<std::string> kept;
    for (const auto& path : AsideFiles(dir_)) kept.insert(ReadFile(path));
    EXPECT_EQ(kept, (std::set<std::string>{"first", "second", "third"}));
}

TEST_F(PlayerPrefsTest, EntriesOfTheWrongTypeAreSkippedAndTheRestLoaded) {
    fs::create_directories(dir_);
    WriteFile(File(), R"({
        "ints": {"ok": 1, "fraction": 1.5, "text": "1", "huge": 9999999999, "flag": true},
        "floats": {"ok": 2.5, "whole": 3, "text": "2.5", "overflow": 1e300, "ok2": null},
        "strings": {"ok": "yes", "number": 5, "ok3": "again"},
        "futureMember": [1, 2]
    })");

    PlayerPrefs::Open(dir_);
    EXPECT_EQ(PlayerPrefs::GetInt("ok", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetString("ok3"), "again");
    for (const char* skipped : {"fraction", "huge", "flag", "overflow", "ok2", "number"}) {
        SCOPED_TRACE(skipped);
        EXPECT_FALSE(PlayerPrefs::HasKey(skipped));
        EXPECT_NE(ErrorText().find(std::string("\"") + skipped + "\""), std::string::npos) << ErrorText();
    }
    // "ok" and "text" appear under two types; the first one read wins.
    EXPECT_EQ(PlayerPrefs::GetFloat("ok", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("ok", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("text"));
    EXPECT_EQ(errors_.size(), 10u) << ErrorText();
    EXPECT_TRUE(AsideFiles(dir_).empty());
}

TEST_F(PlayerPrefsTest, ValuesJsonCannotHoldAreRefused) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "ok");
    const std::string before = ReadFile(File());

    PlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("f", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetString("s", "\xff\xfe");
    PlayerPrefs::SetInt("\xc3", 1);
    EXPECT_EQ(errors_.size(), 4u) << ErrorText();
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "ok");
    EXPECT_EQ(ReadFile(File()), before);
}

TEST_F(PlayerPrefsTest, NoTemporaryFilesAreLeftBehind) {
    PlayerPrefs::Open(dir_);
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("k" + std::to_string(i % 17), i);
    EXPECT_EQ(Names(dir_), std::set<std::string>{"prefs.json"});
    EXPECT_EQ(FileJson()["ints"]["k12"], 199);
}

// A failed save must leave the previous file whole, still change the value in memory, name the file and the
// reason, and be retried by the next change.
class PlayerPrefsFailedSaveTest : public PlayerPrefsTest {
protected:
    void ExpectOldFileKeptThenRetried(const std::function<void()>& breakSaving,
                                      const std::function<void()>& repairSaving, int expectedErrno) {
        PlayerPrefs::Open(dir_);
        PlayerPrefs::SetInt("a", 1);
        const std::string before = ReadFile(File());

        breakSaving();
        PlayerPrefs::SetString("big", std::string(64 * 1024, 'x'));
        repairSaving();

        ASSERT_EQ(errors_.size(), 1u) << ErrorText();
        EXPECT_NE(errors_[0].find(File().string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(std::generic_category().message(expectedErrno)), std::string::npos)
            << errors_[0];
        EXPECT_EQ(ReadFile(File()), before);
        EXPECT_EQ(Names(dir_), std::set<std::string>{"prefs.json"});
        EXPECT_EQ(PlayerPrefs::GetString("big").size(), 64u * 1024);

        PlayerPrefs::SetInt("a", 2);
        const auto doc = FileJson();
        EXPECT_EQ(doc["ints"]["a"], 2);
        EXPECT_EQ(doc["strings"]["big"].get<std::string>().size(), 64u * 1024);
    }
};

TEST_F(PlayerPrefsFailedSaveTest, UnwritableFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ExpectOldFileKeptThenRetried(
        [&] { fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec); },
        [&] { fs::permissions(dir_, fs::perms::owner_all); }, EACCES);
}

// A file size limit makes writes fail part way, as a full disk does, and holds for root too.
TEST_F(PlayerPrefsFailedSaveTest, WriteFailsPartWay) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = SIG_DFL;
    ExpectOldFileKeptThenRetried(
        [&] {
            savedHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 4096;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        },
        [&] {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
        },
        EFBIG);
}

}  // namespace
