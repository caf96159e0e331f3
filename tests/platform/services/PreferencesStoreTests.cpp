/*
 * Checks a key-value store of ints, floats and strings against real files in a temporary folder:
 * what it saves, what it loads back, and what it does when the file or the folder is unusable. The
 * fixture gives a test a folder path of its own, an engine whose log sink sorts lines into errors_
 * and infos_, and a closed store. Tests typically put raw bytes in prefs.json, call Open, then
 * compare the getters, the log lines and the folder's contents. Table-driven tests run their rows
 * through the same store, so they clear errors_ for each row and give it a separate or emptied
 * folder. File size limits and signal handlers belong to the whole process, so they are changed in
 * a forked child or put back afterwards.
 */
#include "platform/services/PreferencesStore.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/compat/BitCast.h"
#include "platform/data/Utf8.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"

namespace fs = std::filesystem;
using Platform::Log;
using Platform::PreferencesStore;

namespace {

// A file that is missing or cannot be opened gives an empty string, not an exception, so a caller
// that must tell the two apart has to check that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream does not create folders and a failure is silent, so the
// parent folder has to exist first. The bytes reach the file when the stream closes on return.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Takes in files, folders and links alike, one level deep and sorted by name. Throws when dir does
// not exist.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Every file under dir with its bytes, to show that nothing was written.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Whatever is not a regular file gets the same marker and is not opened. This matters for
        // the FIFO and the link to /dev/zero in the tests below: reading the first would block and
        // reading the second would not end.
        files[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "<folder>";
    }
    return files;
}

// Finds the copies set aside by matching their names: eight digits, a T, six digits and,
// optionally, a dash and a number that keeps names apart. A change to the naming scheme in the
// store needs the same change here.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    static const std::regex pattern(R"(prefs\.json\.corrupt-\d{8}T\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& name : Names(dir)) {
        if (std::regex_match(name, pattern)) found.push_back(dir / name);
    }
    return found;
}

// Compares representations because == is too loose here: -0.0f == 0.0f is true, so a lost sign
// would go unnoticed.
bool SameBits(float a, float b) {
    return Platform::BitCast<std::uint32_t>(a) == Platform::BitCast<std::uint32_t>(b);
}

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Root ignores permission bits but not the immutable flag; either way the folder refuses new files.
bool SetReadOnly(const fs::path& dir, bool readOnly) {
    // Without root, dropping the owner's write bit is enough. Read and execute stay, so the folder
    // can still be listed and the files in it opened.
    if (::geteuid() != 0) {
        std::error_code ec;
        fs::permissions(dir, readOnly ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all,
                        ec);
        return !ec;
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    // If the flags cannot be read, as on a file system without them, the && below skips the write.
    // Otherwise flags would still be 0 and the folder's other flags would be wiped.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = readOnly ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Shared setup. A test opens store_ itself, since most of them first prepare the folder or choose
// the in-memory mode.
class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates test binaries running at the same time, and the counter
        // separates the tests within one process. The folder is removed but not created, so a test
        // that writes a file before Open must create it.
        dir_ = fs::temp_directory_path() /
               ("walkers-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        // The log sink belongs to an engine.
        engine_ = std::make_unique<Platform::Engine>(Platform::EngineOptions{
            .assetsRoot = dir_ / "no-assets", .logSink = [this](Log::Level level, std::string_view line) {
                (level == Log::Level::Error ? errors_ : infos_).emplace_back(line);
            }});
    }

    void TearDown() override {
        // The order matters: the store closes while the engine and its log sink still exist, and
        // the folder is made writable before it is removed. A test that stops early at an ASSERT
        // may have left it read-only or immutable.
        store_.Close();
        engine_.reset();
        SetReadOnly(dir_, false);
        // The error_code overloads keep a folder that was never created from throwing here.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path File() const { return dir_ / "prefs.json"; }

    // Parses what is on disk at this moment, not what the store holds in memory. A missing or
    // broken file makes parse throw, which fails the test.
    nlohmann::json FileJson() const { return nlohmann::json::parse(ReadFile(File())); }

    // Every error line so far, joined, for readable failure messages.
    std::string ErrorText() const {
        std::string all;
        for (const auto& line : errors_) all += line + "\n";
        return all;
    }

    fs::path dir_;
    std::vector<std::string> errors_;
    // Receives lines of every level other than Error.
    std::vector<std::string> infos_;
    std::unique_ptr<Platform::Engine> engine_;
    PreferencesStore store_;
};

TEST_F(PreferencesStoreTest, ValuesSurviveCloseAndOpen) {
    // Values that a decimal round trip easily damages: fractions with no exact binary form,
    // negative zero, the smallest normal and subnormal numbers, both extremes, and the float right
    // after 1.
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
                                   "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93", "private use \xf4\x8f\xbf\xbf"};

    // Neither folder level exists yet, so the store has to create both.
    store_.Open(dir_ / "nested" / "data");
    for (size_t i = 0; i < std::size(floats); ++i) store_.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) store_.SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) store_.SetString("s" + std::to_string(i), strings[i]);
    EXPECT_TRUE(store_.Close());
    EXPECT_TRUE(store_.FilePath().empty());
    EXPECT_FALSE(store_.HasKey("i0")) << "Close empties the store";

    store_.Open(dir_ / "nested" / "data");
    EXPECT_EQ(store_.FilePath(), dir_ / "nested" / "data" / "prefs.json");
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE("float " + std::to_string(i));
        // The fallback values 7.0f, 7 and "x" do not occur in the arrays, so an entry that was
        // lost cannot pass by returning its fallback.
        EXPECT_TRUE(SameBits(store_.GetFloat("f" + std::to_string(i), 7.0f), floats[i]));
    }
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store_.GetInt("i" + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(store_.GetString("s" + std::to_string(i), "x"), strings[i]);
    }
    EXPECT_TRUE(errors_.empty()) << ErrorText();
}

TEST_F(PreferencesStoreTest, MissingFileIsAnEmptyStoreWithoutErrors) {
    store_.Open(dir_);
    EXPECT_FALSE(store_.HasKey("anything"));
    // With no change made there is nothing left to save, so a fresh store counts as saved although
    // no file exists.
    EXPECT_TRUE(store_.IsSaved());
    EXPECT_FALSE(fs::exists(File())) << "nothing is written before the first change";
    EXPECT_TRUE(errors_.empty()) << ErrorText();
}

TEST_F(PreferencesStoreTest, AKeyHoldsOneValueOfOneType) {
    store_.Open(dir_);
    // Setting a key under another type removes the old value instead of converting it. After the
    // float is set, GetInt returns its fallback -1, not 5 or 2; after the string is set, GetFloat
    // does the same.
    store_.SetInt("k", 5);
    store_.SetFloat("k", 2.5f);
    EXPECT_EQ(store_.GetInt("k", -1), -1);
    EXPECT_EQ(store_.GetFloat("k", -1), 2.5f);
    store_.SetString("k", "five");
    EXPECT_EQ(store_.GetFloat("k", -1), -1);
    EXPECT_EQ(store_.GetString("k", "none"), "five");
    store_.SetInt("k", 6);
    EXPECT_EQ(store_.GetString("k", "none"), "none");
    EXPECT_EQ(store_.GetInt("k", 0), 6);

    // The file is read without a Close, so the setters themselves must have saved. The key has to
    // be gone from the sections it passed through, or a later load would find it twice.
    const auto doc = FileJson();
    EXPECT_EQ(doc["ints"], nlohmann::json({{"k", 6}}));
    EXPECT_TRUE(doc["floats"].empty());
    EXPECT_TRUE(doc["strings"].empty());
}

TEST_F(PreferencesStoreTest, HasKeyDeleteKeyAndDeleteAll) {
    // An in-memory store has no file path, and its Close reports success because nothing was meant
    // to reach a disk. Compare the store that wanted a file and could not use it, whose Close
    // returns false.
    store_.OpenInMemory();
    EXPECT_TRUE(store_.FilePath().empty());
    EXPECT_FALSE(store_.HasKey("a"));
    store_.SetInt("a", 1);
    store_.SetFloat("b", 1);
    store_.SetString("c", "1");
    EXPECT_TRUE(store_.HasKey("a") && store_.HasKey("b") && store_.HasKey("c"));
    store_.DeleteKey("b");
    EXPECT_FALSE(store_.HasKey("b"));
    EXPECT_EQ(store_.GetFloat("b", 9), 9);
    EXPECT_TRUE(store_.HasKey("a"));
    store_.DeleteAll();
    EXPECT_FALSE(store_.HasKey("a") || store_.HasKey("c"));
    EXPECT_TRUE(store_.Close());
}

// The layout older builds wrote and read: one object per type, two-space indents, members in this order.
TEST_F(PreferencesStoreTest, FileHoldsOneObjectPerType) {
    store_.Open(dir_);
    // "level" is set before the quoted key but expected after it: names within a section are
    // sorted, not kept in the order of the calls.
    store_.SetInt("level", 3);
    store_.SetInt("a\"quoted\"", -4);
    store_.SetFloat("volume", 0.5f);
    store_.SetString("name", "Ada");
    store_.SetInt("gone", 1);
    // A deleted key must leave no trace in the file, not even a null.
    store_.DeleteKey("gone");

    const std::string text = ReadFile(File());
    // ordered_json keeps members in the order of the file, so dumping it again gives the same
    // bytes only if the store used two-space indents and a final newline. The plain json type
    // would sort the members and hide a wrong section order.
    const auto ordered = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(text, ordered.dump(2) + "\n");
    EXPECT_EQ(ordered, nlohmann::ordered_json::parse(R"({"ints": {"a\"quoted\"": -4, "level": 3},
        "floats": {"volume": 0.5}, "strings": {"name": "Ada"}})"));
    // The number must keep its decimal form in the file, so that a reader sees a float and not an
    // integer.
    EXPECT_TRUE(ordered["floats"]["volume"].is_number_float());
}

// One row of the table below. The bytes are a std::string because one row builds its content at
// run time.
struct UnusableFile {
    const char* name;
    std::string bytes;
    const char* problem;  // expected in the error line
};

// For each row, Open must log one error, start empty, and move the file to an aside name with its
// bytes unchanged.
TEST_F(PreferencesStoreTest, UnusableFileIsReportedAndKeptAside) {
    // Several rows hold a well-formed "a": 1 next to the damage. They show that such damage
    // rejects the whole file: the store must not load the good half, which is why HasKey("a") is
    // expected to be false.
    const UnusableFile cases[] = {
        {"empty", "", "is empty"},
        {"garbage", "\x01\x02 not json", "is not readable JSON"},
        {"truncated", R"({"ints": {"a": 1)", "is not readable JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"ints not an object", R"({"ints": [1], "floats": {}, "strings": {}})", "\"ints\""},
        {"strings not an object", R"({"ints": {"a": 1}, "strings": "x"})", "\"strings\""},
        {"no sections at all", "{}", "has none of the members"},
        {"a flat object", R"({"a": 1, "savegame": "{}"})", "has none of the members"},
        {"a misspelt section", R"({"intz": {"a": 1}})", "has none of the members"},
        {"a number too large for a double", R"({"ints": {"a": 1}, "floats": {"b": 1e400}})", "/floats/b"},
        {"nested 100,000 deep",
         R"({"ints": {"a": 1}, "strings": {"b": )" + Repeat("[", 100000) + Repeat("]", 100000) + "}}",
         "nested deeper than"},
        {"a byte that is not UTF-8 outside strings", "{\"ints\": {\"a\": 1}}\xff", "is not readable JSON"},
        {"a byte that is not UTF-8 escaped by a backslash", "{\"strings\": {\"a\": \"\\\xff\"}}",
         "is not readable JSON"},
        {"bytes that are not UTF-8 beside the characters that would mark them",
         "{\"strings\": {\"a\": \"\xff\", \"b\": \"\xf4\x8f\xbf\xbf\"}}", "is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        // The row's index becomes the folder name, "0", "1" and so on, so a copy kept aside by one
        // row is not counted in the next.
        const fs::path dir = dir_ / std::to_string(&c - cases);
        fs::create_directories(dir);
        WriteFile(dir / "prefs.json", c.bytes);

        store_.Open(dir);
        ASSERT_EQ(errors_.size(), 1u) << ErrorText();
        EXPECT_NE(errors_[0].find((dir / "prefs.json").string()), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.problem), std::string::npos) << errors_[0];
        // The error line may quote the file's content, and some rows hold invalid bytes, so the
        // line itself has to remain valid text.
        EXPECT_TRUE(Platform::IsUtf8(errors_[0]));
        EXPECT_FALSE(store_.HasKey("a"));
        // With the bad file out of the way the store is an ordinary empty one with nothing
        // pending, unlike the case where setting it aside fails.
        EXPECT_TRUE(store_.IsSaved());

        const auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), c.bytes);
        EXPECT_NE(errors_[0].find(aside[0].string()), std::string::npos) << errors_[0];

        // The store carries on, and its saves never touch the kept copy.
        store_.SetInt("b", 2);
        // The name prefs.json is free again after the move, so the first change creates a new file
        // there.
        EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "prefs.json"))["ints"]["b"], 2);
        EXPECT_EQ(ReadFile(aside[0]), c.bytes);
        EXPECT_TRUE(store_.Close());
    }
}

TEST_F(PreferencesStoreTest, EachUnusableFileGetsItsOwnAsideName) {
    fs::create_directories(dir_);
    // The three rounds can fall within the same second, and the time in an aside name goes no
    // finer than that. The names must still differ, or a later copy would replace an earlier one.
    for (const std::string bytes : {"first", "second", "third"}) {
        WriteFile(File(), bytes);
        store_.Open(dir_);
        store_.Close();
    }
    // Compares contents rather than counting files, so an overwritten copy shows up as a missing
    // word.
    std::set<std::string> kept;
    for (const auto& path : AsideFiles(dir_)) kept.insert(ReadFile(path));
    EXPECT_EQ(kept, (std::set<std::string>{"first", "second", "third"}));
}

// A key in several sections belongs to the first of ints, floats and strings, however the names interleave
// and in whatever order the file lists them; the others are kept aside.
TEST_F(PreferencesStoreTest, AKeyInSeveralSectionsBelongsToTheFirst) {
    fs::create_directories(dir_);
    // Traced: ints take b and d. Floats keep e, c and a but lose d and b. Strings keep f but lose
    // d, c and a. That leaves two floats and three strings that could not be loaded, the 5
    // expected below.
    WriteFile(File(), R"({
        "strings": {"f": "f", "d": "d", "c": "c", "a": "a"},
        "floats": {"e": 4.5, "d": 3.5, "c": 2.5, "b": 1.5, "a": 0.5},
        "ints": {"d": 2, "b": 1}
    })");
    store_.Open(dir_);
    EXPECT_EQ(store_.GetInt("b", -1), 1);
    EXPECT_EQ(store_.GetInt("d", -1), 2);
    EXPECT_EQ(store_.GetFloat("a", 0), 0.5f);
    EXPECT_EQ(store_.GetFloat("c", 0), 2.5f);
    EXPECT_EQ(store_.GetFloat("e", 0), 4.5f);
    EXPECT_EQ(store_.GetString("f", ""), "f");
    for (const char* key : {"a", "c", "d"}) EXPECT_EQ(store_.GetString(key, "none"), "none") << key;
    // "b" is held as an int, so asking for a float gives the fallback and not the 1.5 that lost.
    EXPECT_EQ(store_.GetFloat("b", 0), 0.0f);
    EXPECT_EQ(store_.UnreadableCount(), 5u) << ErrorText();
    for (const char* shown : {"\"b\" in \"floats\"", "\"d\" in \"floats\"", "\"a\" in \"strings\"",
                              "\"c\" in \"strings\"", "\"d\" in \"strings\""}) {
        EXPECT_NE(ErrorText().find(shown), std::string::npos) << shown;
    }
}

// Entries that cannot be loaded are logged and kept in the file, under "unreadable", save after save; so
// are members that newer builds may write, in place.
TEST_F(PreferencesStoreTest, UnreadableEntriesAndUnknownMembersSurviveSaves) {
    fs::create_directories(dir_);
    // Conversion works in one direction: the whole number 3 loads as the float 3.0, but 1.5 is not
    // cut down to an int. 9999999999 exceeds a 32-bit int and 1e300 exceeds a float, so both are
    // refused rather than clamped.
    WriteFile(File(), R"({
        "ints": {"ok": 1, "fraction": 1.5, "text": "1", "huge": 9999999999, "flag": true},
        "floats": {"ok": 2.5, "whole": 3, "text": "2.5", "overflow": 1e300, "none": null},
        "strings": {"ok3": "again", "number": 5, "list": ["a", {"b": 1}]},
        "futureMember": [1, {"nested": true}]
    })");
    struct Kept {
        const char* section;
        const char* key;
        nlohmann::json value;
        const char* problem;
    };
    // The order counts, since JSON arrays compare element by element: ints, floats, strings, and
    // sorted by key within a section, not as the file lists them. "ok" is here for its float,
    // because the int of that name was loaded first.
    const Kept expected[] = {
        {"ints", "flag", true, "not an int"},
        {"ints", "fraction", 1.5, "not an int"},
        {"ints", "huge", 9999999999, "not an int"},
        {"ints", "text", "1", "not an int"},
        {"floats", "none", nullptr, "not a finite float"},
        {"floats", "ok", 2.5, "the key already holds a value"},
        {"floats", "overflow", 1e300, "not a finite float"},
        {"floats", "text", "2.5", "not a finite float"},
        {"strings", "list", nlohmann::json::parse(R"(["a", {"b": 1}])"), "not a string"},
        {"strings", "number", 5, "not a string"},
    };
    nlohmann::json records = nlohmann::json::array();
    for (const Kept& k : expected) {
        records.push_back(
            {{"section", k.section}, {"key", k.key}, {"value", k.value}, {"problem", k.problem}});
    }

    store_.Open(dir_);
    EXPECT_EQ(store_.GetInt("ok", -1), 1);
    EXPECT_EQ(store_.GetFloat("whole", 0), 3.0f);
    EXPECT_EQ(store_.GetString("ok3", ""), "again");
    EXPECT_EQ(store_.UnreadableCount(), std::size(expected));
    ASSERT_EQ(errors_.size(), std::size(expected)) << ErrorText();
    for (const Kept& k : expected) {
        SCOPED_TRACE(k.key);
        // "ok" is left out because its int did load, so the key exists even though its float was
        // refused.
        if (std::string(k.key) != "ok") {
            EXPECT_FALSE(store_.HasKey(k.key));
        }
        EXPECT_NE(ErrorText().find(std::string("\"") + k.key + "\" in \"" + k.section + "\""),
                  std::string::npos);
    }
    EXPECT_TRUE(AsideFiles(dir_).empty());

    // Saved, loaded again and saved again, the records and the unknown member stay exactly as they were.
    store_.SetInt("new", 1);
    // Round 0 reads the file saved with new = 1, reopens it and saves new = 2; round 1 expects
    // that 2, which is 1 + round. The records must neither double nor vanish on the way.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto doc = FileJson();
        EXPECT_EQ(doc["unreadable"], records);
        EXPECT_EQ(doc["futureMember"], nlohmann::json::parse(R"([1, {"nested": true}])"));
        EXPECT_EQ(doc["ints"], nlohmann::json({{"new", 1 + round}, {"ok", 1}}));
        errors_.clear();
        store_.Close();
        store_.Open(dir_);
        // Entries already filed under "unreadable" are not reported again on later loads;
        // otherwise the same errors would return at each start.
        EXPECT_TRUE(errors_.empty()) << ErrorText();
        store_.SetInt("new", 2 + round);
    }
}

// A byte that is not UTF-8 costs only the entry that holds it; the entry's bytes are kept, escaped.
TEST_F(PreferencesStoreTest, BytesThatAreNotUtf8CostOnlyTheirEntries) {
    fs::create_directories(dir_);
    // Five items hold bad bytes: the value of "name", the key that starts with k, the end of
    // "slash", the element inside "list", and the unknown member "other". "level" and "good" must
    // load normally beside them.
    WriteFile(File(),
              "{\"ints\": {\"level\": 7},"
              " \"strings\": {\"good\": \"yes\", \"name\": \"caf\xff\", \"k\xfe\": \"v\","
              " \"slash\": \"a\\\\b\xe2\x9c\", \"list\": [\"\xc0\"]},"
              " \"other\": {\"x\": \"\xff\"}}");

    store_.Open(dir_);
    EXPECT_TRUE(AsideFiles(dir_).empty());
    EXPECT_EQ(store_.GetInt("level", 0), 7);
    EXPECT_EQ(store_.GetString("good", ""), "yes");
    EXPECT_EQ(store_.UnreadableCount(), 5u);
    EXPECT_EQ(errors_.size(), 5u) << ErrorText();
    for (const auto& line : errors_) EXPECT_TRUE(Platform::IsUtf8(line)) << line;

    store_.SetInt("level", 8);
    const std::string text = ReadFile(File());
    // The new file has to be valid UTF-8 throughout, which is possible only because the bad bytes
    // are written as escapes.
    ASSERT_TRUE(Platform::IsUtf8(text));
    const auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["strings"], nlohmann::json({{"good", "yes"}}));
    // Unlike a readable unknown member, which stays in place, this one moves to "unreadable" in
    // its escaped form.
    EXPECT_FALSE(doc.contains("other"));

    // Pairs the record expected in the file with the raw bytes that unescaping must give back,
    // which shows that the escaping loses nothing.
    struct Kept {
        nlohmann::json record;
        std::string rawKey;    // the bytes the escaped key stands for
        std::string rawValue;  // the bytes the escaped value (or its first element) stands for
    };
    const auto entry = [](const char* key, nlohmann::json value) {
        return nlohmann::json{{"section", "strings"},
                              {"key", key},
                              {"value", value},
                              {"problem", "not valid UTF-8"},
                              {"escaped", true}};
    };
    // A backslash that was already in the text is doubled, so it cannot be mistaken for the start
    // of an escape. For "slash", the loaded text a\b plus two bytes becomes a\\b\xe2\x9c, and
    // UnescapeBytes turns that back into the original bytes.
    const Kept expected[] = {
        {entry("k\\xfe", "v"), "k\xfe", "v"},
        {entry("list", nlohmann::json::array({"\\xc0"})), "list", "\xc0"},
        {entry("name", "caf\\xff"), "name", "caf\xff"},
        {entry("slash", "a\\\\b\\xe2\\x9c"), "slash", "a\\b\xe2\x9c"},
        {{{"member", "other"},
          {"value", {{"x", "\\xff"}}},
          {"problem", "not valid UTF-8"},
          {"escaped", true}},
         "other",
         "\xff"},
    };
    ASSERT_EQ(doc["unreadable"].size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].record.dump());
        const auto& record = doc["unreadable"][i];
        EXPECT_EQ(record, expected[i].record);
        // A record from a section names its entry in "key"; one for a whole top-level member has
        // "member" instead and no section.
        const auto& keyField = record.contains("key") ? record["key"] : record["member"];
        EXPECT_EQ(Platform::UnescapeBytes(keyField.get<std::string>()), expected[i].rawKey);
        const auto& value = record["value"];
        // Picks the string to unescape: the first element of the list, the "x" of the object, or
        // the value itself.
        const auto& first = value.is_array() ? value[0] : value.is_object() ? value["x"] : value;
        EXPECT_EQ(Platform::UnescapeBytes(first.get<std::string>()), expected[i].rawValue);
    }
}

TEST_F(PreferencesStoreTest, ValuesJsonCannotHoldAreRefused) {
    store_.Open(dir_);
    store_.SetFloat("f", 1.5f);
    store_.SetString("s", "ok");
    // The raw text is kept, not the parsed values, so the last check also catches a rewrite that
    // changes nothing but the layout.
    const std::string before = ReadFile(File());

    // Four refusals, one error each: NaN, infinity, a value that is not UTF-8, and a key that is
    // not. A refused call must leave the earlier value in place rather than erase it.
    store_.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    store_.SetFloat("f", std::numeric_limits<float>::infinity());
    store_.SetString("s", "\xff\xfe");
    store_.SetInt("\xc3", 1);
    EXPECT_EQ(errors_.size(), 4u) << ErrorText();
    EXPECT_EQ(store_.GetFloat("f", 0), 1.5f);
    EXPECT_EQ(store_.GetString("s", ""), "ok");
    EXPECT_EQ(ReadFile(File()), before);
}

TEST_F(PreferencesStoreTest, NoTemporaryFilesAreLeftBehind) {
    store_.Open(dir_);
    // Each change saves, so this replaces the file many times over. The last round is i = 199, and
    // 199 % 17 = 12, so k12 must end as 199.
    for (int i = 0; i < 200; ++i) store_.SetInt("k" + std::to_string(i % 17), i);
    EXPECT_EQ(Names(dir_), std::set<std::string>{"prefs.json"});
    EXPECT_EQ(FileJson()["ints"]["k12"], 199);
}

// A process killed part way through a save leaves its temporary file; the next Open removes it, so a run
// of kills leaves at most one behind, and the file holds the values of the last save that completed.
TEST_F(PreferencesStoreTest, OpenRemovesTemporaryFilesOfSavesThatWereKilled) {
    store_.Open(dir_);
    store_.SetInt("level", 4);
    store_.Close();
    // Begins like a temporary file but does not match their pattern. It guards against a cleanup
    // that deletes by the prefix alone.
    WriteFile(dir_ / "prefs.json.notes", "not ours");

    for (int kill = 0; kill < 3; ++kill) {
        // The save has to die with its process, so it runs in a child. What the child's store logs
        // goes into the child's copy of errors_ and infos_ and does not reach the parent's checks.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Past the size limit the system kills the writer in the middle of writing.
            rlimit limit{0, 0};
            ::setrlimit(RLIMIT_CORE, &limit);
            limit = {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // An ignored signal would be inherited through fork, and the write would then fail
            // with an error instead of killing the child.
            std::signal(SIGXFSZ, SIG_DFL);
            PreferencesStore writer;
            writer.Open(dir_);
            // 64 KiB against a limit of 4096 bytes, so the signal arrives during this call. If it
            // did not, the child would exit with 0 and the parent's WIFSIGNALED check would fail.
            writer.SetString("big", std::string(64 * 1024, 'x'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    }
    // The name holds digits, then six random-looking letters or digits. Three kills must leave one
    // such file, because the second and third child each clean up when they open the folder.
    const std::regex temporary(R"(prefs\.json\.tmp-\d+-[A-Za-z0-9]{6})");
    int left = 0;
    for (const auto& name : Names(dir_)) left += std::regex_match(name, temporary) ? 1 : 0;
    EXPECT_EQ(left, 1) << "each run removed the one before";

    store_.Open(dir_);
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"prefs.json", "prefs.json.notes"}));
    EXPECT_EQ(store_.GetInt("level", 0), 4);
    EXPECT_FALSE(store_.HasKey("big"));
    // One line from the last Open alone: the first Open found nothing to remove, and the
    // children's lines stayed with them.
    ASSERT_EQ(infos_.size(), 1u);
    EXPECT_NE(infos_[0].find("removed 1 temporary file"), std::string::npos) << infos_[0];
    EXPECT_TRUE(errors_.empty()) << ErrorText();
}

// When the store cannot look at its file it must not write over it: it works in memory and says it is not
// saved, so the game can report that its progress was not kept.
TEST_F(PreferencesStoreTest, StoreThatCannotSeeItsFileNeverWritesAndSaysSo) {
    // prepare runs just before Open and returns the folder to pass to it; problem is text that the
    // single error line must contain.
    struct Case {
        const char* name;
        std::function<fs::path()> prepare;  // gives the data folder to open
        const char* problem;
    };
    const Case cases[] = {
        {"prefs.json is a folder",
         [&] {
             fs::create_directories(dir_ / "a" / "prefs.json");
             // The file inside gives the snapshot something to compare, so emptying or replacing
             // the folder would be noticed.
             WriteFile(dir_ / "a" / "prefs.json" / "inside", "x");
             return dir_ / "a";
         },
         "is a folder, not a regular file"},
        // Opening either for reading would wait for a writer or read without end.
        {"prefs.json is a FIFO",
         [&] {
             fs::create_directories(dir_ / "f");
             EXPECT_EQ(::mkfifo((dir_ / "f" / "prefs.json").c_str(), 0600), 0);
             return dir_ / "f";
         },
         "is a FIFO, not a regular file"},
        {"prefs.json links to a device",
         [&] {
             fs::create_directories(dir_ / "z");
             fs::create_symlink("/dev/zero", dir_ / "z" / "prefs.json");
             return dir_ / "z";
         },
         "is a character device, not a regular file"},
        {"prefs.json cannot be read",
         [&] {
             fs::create_directories(dir_ / "b");
             WriteFile(dir_ / "b" / "prefs.json", R"({"ints": {"level": 9}})");
             fs::permissions(dir_ / "b" / "prefs.json", fs::perms::none);
             return dir_ / "b";
         },
         "Permission denied"},
        {"the data folder's parent is a file",
         [&] {
             fs::create_directories(dir_);
             // A regular file where a folder is needed makes the path below it impossible to reach
             // or to create.
             WriteFile(dir_ / "file", "x");
             return dir_ / "file" / "data";
         },
         "cannot be reached"},
        {"an unusable file that cannot be set aside",
         [&] {
             // Its name fits the system's limit; the longer name it would be set aside under does not.
             fs::path dir = dir_ / "c";
             while (dir.native().size() < 4070 - 201) dir /= std::string(200, 'd');
             // Fills the folder path to exactly 4070 characters. "/prefs.json" makes that 4081,
             // within Linux's limit of 4095. The aside name adds at least 24 more (".corrupt-" and
             // 15 characters of time), giving 4105, so the rename fails while reading the file
             // still works.
             dir /= std::string(4070 - dir.native().size() - 1, 'e');
             fs::create_directories(dir);
             WriteFile(dir / "prefs.json", "not json");
             return dir;
         },
         "could not set it aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "prefs.json cannot be read" && ::geteuid() == 0) {
            std::printf("  (skipped \"%s\": root reads any file)\n", c.name);
            continue;
        }
        errors_.clear();
        const fs::path data = c.prepare();
        // Taken after prepare and before Open, so that it covers Open, the setters and Close. It
        // spans the whole of dir_, including folders left by earlier rows.
        const auto before = Snapshot(dir_);

        ::alarm(20);  // a store that waits on a FIFO ends the test instead of hanging it
        store_.Open(data);
        ::alarm(0);
        ASSERT_EQ(errors_.size(), 1u) << ErrorText();
        EXPECT_NE(errors_[0].find(c.problem), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("not saved"), std::string::npos) << errors_[0];
        EXPECT_FALSE(store_.IsSaved());
        // The path is empty, as for a store opened in memory; IsSaved is what tells the two apart.
        EXPECT_TRUE(store_.FilePath().empty());

        store_.SetInt("level", 1);
        store_.SetString("savegame", "{}");
        EXPECT_EQ(store_.GetInt("level", 0), 1) << "the store works in memory";
        EXPECT_FALSE(store_.IsSaved());
        // False, because the changes made above exist nowhere but in memory and are about to be
        // dropped.
        EXPECT_FALSE(store_.Close());
        EXPECT_EQ(Snapshot(dir_), before) << "nothing was written";
        // Still the one error from Open: later changes and Close must not log the same problem
        // again.
        EXPECT_EQ(errors_.size(), 1u) << ErrorText();
    }
}

// A failed save must leave the previous file whole, still change the value in memory, name the file and the
// reason, say it is not saved, and be retried by the next change and by Close.
TEST_F(PreferencesStoreTest, FailedSaveKeepsTheOldFileAndIsRetried) {
    // Kept so that the row with the size limit can put back what the process started with.
    rlimit savedLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &savedLimit), 0);
    void (*savedHandler)(int) = SIG_DFL;
    const fs::path moved = dir_.string() + "-moved";

    // breakSaving and repairSaving are used as a pair, several times per row, so each must work
    // again after the other has run.
    struct Case {
        const char* name;
        std::function<bool()> breakSaving;  // false: this way of failing is not available here
        std::function<void()> repairSaving;
        int expectedErrno;
    };
    const Case cases[] = {
        {"read-only folder", [&] { return SetReadOnly(dir_, true); }, [&] { SetReadOnly(dir_, false); },
         ::geteuid() == 0 ? EPERM : EACCES},
        {"the folder is replaced by a file",
         [&] {
             // Moving the folder away keeps prefs.json intact for the later comparison, while the
             // plain file in its place makes paths below it fail with ENOTDIR.
             fs::rename(dir_, moved);
             WriteFile(dir_, "x");
             return true;
         },
         [&] {
             fs::remove(dir_);
             fs::rename(moved, dir_);
         },
         ENOTDIR},
        // A file size limit makes writes fail part way, as a full disk does.
        {"the disk fills up",
         [&] {
             // With the signal ignored, a write past the limit returns EFBIG and the process lives
             // on. The test above wants the opposite and leaves the default action in place.
             savedHandler = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = savedLimit;
             // Lowers the soft limit only. An unprivileged process may raise that again up to the
             // hard limit, but could not undo a lowered hard limit.
             small.rlim_cur = 4096;
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &savedLimit);
             std::signal(SIGXFSZ, savedHandler);
         },
         EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        errors_.clear();
        store_.Open(dir_);
        store_.SetInt("a", 1);
        const std::string before = ReadFile(File());

        if (!c.breakSaving()) {
            std::printf("  (skipped \"%s\": not available on this file system)\n", c.name);
            continue;
        }
        // Far larger than 4096 bytes, so under the size limit the write starts and then fails part
        // way.
        store_.SetString("big", std::string(64 * 1024, 'x'));
        EXPECT_FALSE(store_.IsSaved());
        // Repairs before the checks, so that an ASSERT that ends the test does not leave the
        // folder blocked or the size limit low.
        c.repairSaving();

        ASSERT_EQ(errors_.size(), 1u) << ErrorText();
        EXPECT_NE(errors_[0].find(File().string()), std::string::npos) << errors_[0];
        // Compares with the system's own text for the error code, which shows that the log names
        // the real cause of this row and not a general failure.
        EXPECT_NE(errors_[0].find(std::generic_category().message(c.expectedErrno)), std::string::npos)
            << errors_[0];
        EXPECT_EQ(ReadFile(File()), before);
        // The failed save also has to remove its temporary file, even where it broke off
        // half-written.
        EXPECT_EQ(Names(dir_), std::set<std::string>{"prefs.json"});
        EXPECT_EQ(store_.GetString("big", "").size(), 64u * 1024);
        // Repairing the folder does not save by itself; the change stays pending until another
        // change or Close tries again.
        EXPECT_FALSE(store_.IsSaved());

        // The next change saves everything.
        store_.SetInt("a", 2);
        // Setting an int also writes the pending string, since a save covers the whole store and
        // not just the key that changed.
        EXPECT_TRUE(store_.IsSaved());
        EXPECT_EQ(FileJson()["ints"]["a"], 2);
        EXPECT_EQ(FileJson()["strings"]["big"].get<std::string>().size(), 64u * 1024);

        // Close retries too, and says whether that worked.
        ASSERT_TRUE(c.breakSaving());
        // "big" is in the store by now, so even this small change writes more than 4096 bytes and
        // fails under the size limit as well.
        store_.SetInt("a", 3);
        EXPECT_FALSE(store_.Close());
        c.repairSaving();
        // Close failed while saving was blocked, so the file still holds the 2 from the last good
        // save and the 3 is lost.
        EXPECT_EQ(FileJson()["ints"]["a"], 2);

        // The other outcome: the store loads 2 again, the save of 4 fails, the cause is repaired,
        // and Close then succeeds with its retry and puts 4 in the file.
        store_.Open(dir_);
        ASSERT_TRUE(c.breakSaving());
        store_.SetInt("a", 4);
        c.repairSaving();
        EXPECT_TRUE(store_.Close());
        EXPECT_EQ(FileJson()["ints"]["a"], 4);
    }
}

}  // namespace
