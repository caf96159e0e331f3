/*
 * Checks that JSON text and files are either read to the value the nlohmann library gives or
 * refused with a DataError that locates the problem. Most reader tests go through both value
 * types, the order-keeping Json and nlohmann::json, with the library's own parser as the reference
 * for results. The file tests add a temporary folder around ReadJsonFile, and the last tests cover
 * the UTF-8 check and the byte escaping that goes with it.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/data/Json.h"
#include "platform/data/Utf8.h"

namespace {

using namespace Platform;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// One text to refuse and the error expected for it. An empty path stands for the document as a
// whole, and problem needs to be only a part of the message.
struct Refused {
    const char* name;
    std::string text;
    std::string path;  // the JSON path the error names
    const char* problem;
};

// Every way the reader can refuse text, each through both value types: nothing but a DataError comes out.
TEST(JsonReaderTest, EveryFailureIsADataErrorNamingSourcePathAndProblem) {
    // Paths are JSON Pointers, so the name "b~/" is written "b~0~1". The outermost array has the
    // empty path, so the first one past 512 levels, the 513th, sits at 512 repeats of "/0";
    // objects count the same way with "/k". Syntax errors carry no path.
    const Refused cases[] = {
        {"number too large at the top", "1e400", "", "the number 1e400 is too large"},
        {"number too large in an array", R"({"a": [1, -1e400]})", "/a/1", "too large"},
        {"number too large in an object", R"({"a": {"b~/": 1e999}})", "/a/b~0~1", "too large"},
        {"arrays nested 100,000 deep", Repeat("[", 100000) + Repeat("]", 100000),
         "/0" + Repeat("/0", kMaxJsonDepth - 1), "nested deeper than 512 levels"},
        {"objects nested 100,000 deep", Repeat(R"({"k":)", 100000) + "1" + Repeat("}", 100000),
         Repeat("/k", kMaxJsonDepth), "nested deeper than 512 levels"},
        {"cut short", R"({"a": )", "", "not valid JSON"},
        {"empty", "", "", "not valid JSON"},
        {"trailing text", "{} x", "", "not valid JSON"},
        {"bare word", "hello", "", "not valid JSON"},
        {"not UTF-8", "\"caf\xff\"", "", "not valid JSON"},
        {"a member twice at the top", R"({"charactersNum": 0, "charactersNum": 10})", "/charactersNum",
         "the member 'charactersNum' appears twice"},
        {"a member twice deeper", R"({"a": [{"b": 1}, {"c": {"d": 1, "e": 2, "d": 3}}]})", "/a/1/c/d",
         "'d' appears twice"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // The parameter is generic because the two calls below pass different lambda types. Only
        // DataError is caught, so an exception of another type escapes and fails the test.
        const auto check = [&](auto parse) {
            try {
                parse();
                ADD_FAILURE() << "no DataError";
            } catch (const DataError& e) {
                EXPECT_EQ(e.file(), "source.json");
                EXPECT_EQ(e.jsonPath(), c.path);
                EXPECT_THAT(e.problem(), HasSubstr(c.problem));
                // The text with a raw FF byte is the telling case: quoting that byte unchanged
                // would make the message itself invalid UTF-8.
                EXPECT_TRUE(IsUtf8(e.what())) << "the message can be logged and stored as JSON";
            }
        };
        check([&] { ParseJson<Json>(c.text, "source.json"); });
        check([&] { ParseJson<nlohmann::json>(c.text, "source.json"); });
    }
}

TEST(JsonReaderTest, NestingUpToTheLimitIsRead) {
    const std::string deepest = Repeat("[", kMaxJsonDepth) + Repeat("]", kMaxJsonDepth);
    const Json value = ParseJson(deepest, "deep");
    EXPECT_EQ(value.dump(), deepest);
    // One more pair of brackets makes 513 levels, so the limit is tested on both sides.
    EXPECT_THROW(ParseJson("[" + deepest + "]", "deep"), DataError);
}

TEST(JsonReaderTest, ReadsTheSameValueIntoEitherTypeAndKeepsAuthoredOrderInJson) {
    const std::string text =
        R"({"zeta": [1, -2, 3.5, true, null, "s"], "alpha": {"y": {}, "x": []}, "mid": 18446744073709551615})";
    const Json ordered = ParseJson(text, "t");
    EXPECT_EQ(ordered.dump(),
              R"({"zeta":[1,-2,3.5,true,null,"s"],"alpha":{"y":{},"x":[]},"mid":18446744073709551615})");
    // nlohmann::json sorts its members by name, so this compares values and not the authored
    // order. The number in "mid" is the largest unsigned 64-bit integer and must not turn into a
    // floating-point one.
    EXPECT_EQ(ParseJson<nlohmann::json>(text, "t"), nlohmann::json::parse(text));
}

// The value's types all the way down, which dump() alone does not show (an unsigned and a signed 1).
std::string Shape(const Json& value) {
    // One letter per value type, followed by the children in order: [1, -2] gives "c[g][f]", an
    // array with an unsigned and a signed integer. The letters serve only to compare two values.
    std::string out(1, static_cast<char>('a' + static_cast<int>(value.type())));
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) out += "{" + name + ":" + Shape(member) + "}";
    } else if (value.is_array()) {
        for (const auto& element : value) out += "[" + Shape(element) + "]";
    }
    return out;
}

// The reader takes its own quick path through well-formed text and the library's on anything else: each
// text must read to the value, types and order the library's own parser gives, or be refused as it is.
TEST(JsonReaderTest, ReadsEveryTextAsTheLibraryDoes) {
    // clang-format off
    const std::string read[] = {
        "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1.5", "-0.0", "1e3", "1E+3", "2.5e-3", "1e-400", "0.1",
        "123456789012345678901234", R"("")", R"("plain")", R"("\"\\\/\b\f\n\r\t")",
        R"("\u00e9\u65e5\u0000\u001f")", R"("\ud83d\ude00")", "\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80 \x7f\"",
        "true", "false", "null", "[]", "{}", " \t\r\n[ 1 ,\n2 ] \n",
        R"({"b": 1, "a": [true, {"c": null, "": "empty name"}], "c": {}})",
        "\xef\xbb\xbf{\"after a byte order mark\": 1}",
        std::string("[1]\0 the library stops at a zero byte", 37)};
    // clang-format on
    for (const std::string& text : read) {
        SCOPED_TRACE(text);
        const Json expected = Json::parse(text);
        const Json value = ParseJson<Json>(text, "t");
        EXPECT_EQ(value.dump(), expected.dump());
        // 18446744073709551616 is one past the unsigned 64-bit range, so the library reads it as
        // floating point; the types must change at the same point here.
        EXPECT_EQ(Shape(value), Shape(expected));
        EXPECT_EQ(ParseJson<nlohmann::json>(text, "t"), nlohmann::json::parse(text));
    }
    // clang-format off
    const std::string refused[] = {
        "01", "1.", ".5", "-", "+1", "1e", "1e+", "-x", "0x10", "[1,]", "[,1]", R"({"a": 1,})", R"({"a" 1})",
        R"({a: 1})", R"({"a": 1 "b": 2})", "[1 2]", R"("\x")", R"("\u12")", R"("\udc00")", R"("\ud800")",
        R"("\ud800\u0041")", "\"tab\there\"", "\"cut", "\"\xc0\x80\"", "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"", "\"\xe6\x97\"", "tru", "nul", "falsey", "1 2", "[1] x", "{}{}", "1e400",
        "[-1e400]"};
    // clang-format on
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        // Guards the list itself: a text the library accepts belongs among those read above.
        EXPECT_FALSE(Json::accept(text)) << "a case the library takes does not belong here";
        EXPECT_THROW(ParseJson<Json>(text, "t"), DataError);
        EXPECT_THROW(ParseJson<nlohmann::json>(text, "t"), DataError);
    }
}

// Objects with many members, sorted or not: every member in its place, and a repeated name found wherever it
// comes, with the path of the member named twice.
TEST(JsonReaderTest, LargeObjectsKeepTheirOrderAndRefuseARepeatedName) {
    // Builds one inner object with members in the given order: {0, 37} gives {"outer": {"k000":
    // [0], "k037": [37]}}.
    const auto object = [](const std::vector<int>& order) {
        std::string text = "{\"outer\": {";
        for (std::size_t i = 0; i < order.size(); ++i) {
            text += (i ? ", " : "") + fmt::format("\"k{:03}\": [{}]", order[i], order[i]);
        }
        return text + "}}";
    };
    std::vector<int> sorted, unsorted;
    for (int i = 0; i < 100; ++i) sorted.push_back(i);
    // 37 and 100 share no factor, so each number from 0 to 99 comes up exactly once, in the order
    // 0, 37, 74, 11 and so on.
    for (int i = 0; i < 100; ++i) unsorted.push_back((i * 37) % 100);
    for (const auto& order : {sorted, unsorted}) {
        const Json value = ParseJson(object(order), "t");
        EXPECT_EQ(value.dump(), Json::parse(object(order)).dump());
        for (const int repeatAt : {1, 10, 99}) {
            SCOPED_TRACE(repeatAt);
            std::vector<int> repeated = order;
            // Repeats the first name right after itself, a little later, and just before the last
            // member. Working on a copy keeps it to one repeated name per text.
            repeated.insert(repeated.begin() + repeatAt, order[0]);
            try {
                ParseJson(object(repeated), "t");
                ADD_FAILURE() << "no DataError";
            } catch (const DataError& e) {
                EXPECT_EQ(e.jsonPath(), fmt::format("/outer/k{:03}", order[0]));
                EXPECT_THAT(e.problem(), HasSubstr("appears twice"));
            }
        }
    }
}

// Gives each test a folder of its own under the system's temporary directory. The process id in
// the name keeps test processes running at once from sharing it, and TearDown removes it with all
// its contents.
class JsonFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("walkers-json-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::filesystem::path _dir;
};

TEST_F(JsonFileTest, FilesThatCannotBeReadOrParsedAreDataErrorsNamingThem) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the file is read.
    std::ofstream(_dir / "big.json") << R"({"layers": [1e400]})";
    // A folder with a file's name exists but has no text to read, so it must be reported
    // differently from a missing file.
    std::filesystem::create_directories(_dir / "folder.json");
    struct Case {
        const char* file;
        const char* path;
        const char* problem;
    };
    const Case cases[] = {
        {"big.json", "/layers/0", "too large"},
        {"missing.json", "", "cannot open the file"},
        {"folder.json", "", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ReadJsonFile(_dir / c.file);
            ADD_FAILURE() << "no DataError";
        } catch (const DataError& e) {
            // The error names the full path that was passed in, not just the file name.
            EXPECT_EQ(e.file(), (_dir / c.file).string());
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_THAT(e.problem(), HasSubstr(c.problem));
        }
    }
}

TEST(Utf8Test, WellFormedSequencesOnly) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The refused cases sit close to valid ones: F4 8F BF BF is U+10FFFF, while F4 90 80 80 would
    // be U+110000. C0 AF spells "/" (2F) in two bytes where one is enough, and ED A0 80 would be
    // the surrogate U+D800.
    const Case cases[] = {
        {"ascii", "plain", true},
        {"two, three and four bytes", "\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"stray continuation", "\x80", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"cut short", "\xe2\x9c", false},
        {"lead byte FF", "\xff", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUtf8(c.text), c.valid);
        // The writer agrees with the check.
        bool writable = true;
        // Building a Json from a string does not check its bytes; dump() does, and throws
        // type_error when they are not UTF-8.
        try {
            (void)Json(c.text).dump();
        } catch (const Json::type_error&) {
            writable = false;
        }
        EXPECT_EQ(writable, c.valid);
    }
}

TEST(Utf8Test, EscapedBytesAreUtf8AndReadBackExactly) {
    struct Case {
        std::string bytes;
        std::string escaped;
    };
    // Bytes that are not part of valid UTF-8 become \x and two hex digits, and a backslash is
    // doubled so that a literal \x41 in the input is not taken for an escape on the way back. In
    // the cut-short sequence both bytes are escaped and the "!" stays. A zero byte is valid UTF-8
    // and passes unchanged, hence the explicit length.
    const Case cases[] = {
        {"plain \xc3\xa9", "plain \xc3\xa9"},
        {"caf\xff", "caf\\xff"},
        {"back\\slash \\x41", "back\\\\slash \\\\x41"},
        {"\xe2\x9c!", "\\xe2\\x9c!"},
        {std::string("nul\0!", 5), std::string("nul\0!", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(EscapeBytes(c.bytes), c.escaped);
        EXPECT_TRUE(IsUtf8(EscapeBytes(c.bytes)));
        EXPECT_EQ(UnescapeBytes(c.escaped), c.bytes);
    }
    // Text that EscapeBytes would not write is refused, not guessed at: \n is not one of its
    // escapes, and \x4 lacks its second digit.
    EXPECT_EQ(UnescapeBytes("a\\n"), std::nullopt);
    EXPECT_EQ(UnescapeBytes("a\\x4"), std::nullopt);
}

}  // namespace
