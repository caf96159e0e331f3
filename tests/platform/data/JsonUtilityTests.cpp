/*
 * Tests the route between reflected C++ structs and JSON text, together with the Dictionary type
 * that keeps its keys in order. A struct lists its members in Reflect, and that one list serves
 * ToJson for writing and FromJsonOverwrite for reading. Reading changes an object in place, so
 * members absent from the text keep their values. Input that does not fit ends in a DataError with
 * the caller's source name and the path of the value.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Dictionary.h"
#include "platform/data/JsonUtility.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

struct Inner {
    int level = 1;
    std::string note = "n";
    // Each call on f returns something that can be called again, so members chain. Their order
    // here is the order in the written text.
    void Reflect(Fields& f) { f("level", level)("note", note); }
};

// Members deliberately not in alphabetical order.
struct Record {
    int zulu = 2;
    std::string alpha = "x";
    float mike = 0.5f;
    bool bravo = true;
    std::vector<int> list{1, 2};
    Inner inner;
    glm::vec3 point{1, 2, 3};
    Dictionary<int> counts;
    void Reflect(Fields& f) {
        f("zulu", zulu)("alpha", alpha)("mike", mike)("bravo", bravo)("list", list)("inner", inner)("point",
                                                                                                    point);
        f("counts", counts);
    }
};

TEST(JsonUtilityTest, ToJsonIsCompactInDeclarationOrder) {
    Record r;
    r.counts.Set("zeta", 1);
    r.counts.Set("alpha", 2);
    // Floats keep a decimal point, as in 1.0, while integers do not. The counts come out as zeta
    // then alpha, the order in which they were set.
    EXPECT_EQ(JsonUtility::ToJson(r),
              R"({"zulu":2,"alpha":"x","mike":0.5,"bravo":true,"list":[1,2],"inner":{"level":1,"note":"n"},)"
              R"("point":[1.0,2.0,3.0],"counts":{"zeta":1,"alpha":2}})");
}

TEST(JsonUtilityTest, FromJsonOverwriteKeepsMissingMembersAndIgnoresUnknownOnes) {
    Record r;
    r.alpha = "kept";
    r.inner.note = "kept too";
    // A nested object is merged member by member, so inner.note survives. An array is replaced as
    // a whole, so the default list of 1 and 2 ends up empty. The integer 2 is accepted for the
    // float.
    JsonUtility::FromJsonOverwrite(
        R"({"zulu": 7, "unknown": {"deep": [1]}, "inner": {"level": 9, "extra": 1}, "list": [], "mike": 2})",
        r);
    EXPECT_EQ(r.zulu, 7);
    EXPECT_EQ(r.alpha, "kept");
    EXPECT_EQ(r.inner.level, 9);
    EXPECT_EQ(r.inner.note, "kept too");
    EXPECT_TRUE(r.list.empty());
    EXPECT_EQ(r.mike, 2.0f);
    EXPECT_TRUE(r.bravo);

    // What ToJson wrote reads back the same.
    Record copy;
    // These changes make the copy differ from r first, so the comparison below shows that values
    // were really read.
    copy.zulu = 0;
    copy.alpha.clear();
    JsonUtility::FromJsonOverwrite(JsonUtility::ToJson(r), copy);
    EXPECT_EQ(JsonUtility::ToJson(copy), JsonUtility::ToJson(r));
}

TEST(JsonUtilityTest, FromJsonOverwriteRefusesWrongTypes) {
    struct Case {
        const char* text;
        const char* path;
        const char* problem;
    };
    // Kinds are not converted to fit: 1 is no bool and 2.5 is no integer. A vector of the wrong
    // length is reported at the vector itself, a bad list entry at its index.
    const Case cases[] = {
        {R"({"zulu": "two"})", "/zulu", "expected an integer"},
        {R"({"zulu": 2.5})", "/zulu", "expected an integer"},
        {R"({"alpha": 3})", "/alpha", "expected a string"},
        {R"({"bravo": 1})", "/bravo", "expected true or false"},
        {R"({"list": {}})", "/list", "expected an array"},
        {R"({"list": [1, null]})", "/list/1", "expected an integer"},
        {R"({"inner": {"level": "high"}})", "/inner/level", "expected an integer"},
        {R"({"point": [1, 2]})", "/point", "expected an array of 3 numbers"},
        {R"({"counts": [1]})", "/counts", "expected an object"},
        {R"({"counts": {"a": "b"}})", "/counts/a", "expected an integer"},
        {R"([1, 2])", "", "expected an object"},
        {R"({"zulu": )", "", "not valid JSON"},
        // What the JSON reader refuses arrives as the same error, never as another exception.
        {R"({"zulu": 1e400})", "/zulu", "too large"},
        {R"({"list": [1, 2e400]})", "/list/1", "too large"},
        {"\"\xff\"", "", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new record per case keeps values read by one case out of the next.
        Record r;
        try {
            // The third argument is the name that errors report as their file, for text that comes
            // from no file.
            JsonUtility::FromJsonOverwrite(c.text, r, "prefs:record");
            ADD_FAILURE() << "no DataError";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), "prefs:record");
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_THAT(e.problem(), HasSubstr(c.problem));
        }
    }
}

TEST(JsonUtilityTest, FromJsonOverwriteRefusesDeepNestingBeforeBuildingIt) {
    Record r;
    // Unlike the unknown members above, "list" is a real field, so the nesting sits where a value
    // is wanted.
    const std::string deep = R"({"list": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    try {
        JsonUtility::FromJsonOverwrite(deep, r, "prefs:record");
        ADD_FAILURE() << "no DataError";
    } catch (const DataError& e) {
        // The start of the path is enough here, as the limit and not its exact depth is the point.
        EXPECT_THAT(e.jsonPath(), ::testing::StartsWith("/list/0/0/"));
        EXPECT_THAT(e.problem(), HasSubstr("nested deeper than"));
    }
}

TEST(DictionaryTest, KeepsAuthoredOrder) {
    Dictionary<std::string> d;
    // Codec takes a context because it reports errors against a file name, and this test calls it
    // without JsonUtility.
    ReadContext context;
    context.file = "test";
    Codec<Dictionary<std::string>>::Read(Json::parse(R"({"zeta": "z", "alpha": "a", "mid": "m"})"), d,
                                         context);
    EXPECT_THAT(d.Entries(), ElementsAre(Pair("zeta", "z"), Pair("alpha", "a"), Pair("mid", "m")));
    EXPECT_THAT(d.Values(), ElementsAre("z", "a", "m"));
    // Overwriting alpha must not move it behind mid, while a new key goes to the end.
    d.Set("alpha", "A");  // replacing keeps the place
    d.Set("new", "n");
    EXPECT_THAT(d.Entries(),
                ElementsAre(Pair("zeta", "z"), Pair("alpha", "A"), Pair("mid", "m"), Pair("new", "n")));
    ASSERT_NE(d.Find("mid"), nullptr);
    EXPECT_EQ(*d.Find("mid"), "m");
    EXPECT_EQ(d.Find("none"), nullptr);
    EXPECT_EQ(Codec<Dictionary<std::string>>::Write(d).dump(),
              R"({"zeta":"z","alpha":"A","mid":"m","new":"n"})");
}

}  // namespace
