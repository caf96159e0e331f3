/*
 * Pins down the text that the authored JSON writer produces, by parsing input with ParseJson and
 * comparing the written result exactly. One test walks the whole asset tree, so it also covers
 * files added later; the others feed short inline texts that fix number formatting and line
 * breaking. The tests share no state and only read the assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/data/AuthoredJson.h"
#include "platform/data/Json.h"

namespace fs = std::filesystem;
using Platform::AuthoredJsonText;
using Platform::AuthoredNumberText;
using Platform::Json;
using Platform::ParseJson;

namespace {

// Each committed file is kept in the layout by scripts/format-json.py; the game's writer must give the same
// bytes back, or a level saved unchanged from the editor would show up as a change.
TEST(AuthoredJsonTest, EveryAuthoredFileWritesBackByteForByte) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(WALKERS_ASSETS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Binary mode keeps line endings as stored, which a byte-for-byte comparison needs.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Comparing inside EXPECT_TRUE keeps a failure down to the path instead of printing both
        // texts.
        EXPECT_TRUE(AuthoredJsonText(ParseJson(text.str(), entry.path().string())) == text.str())
            << entry.path().string() << " does not write back as it is";
        ++files;
    }
    // Without this floor, a wrong or nearly empty asset folder would pass with nothing compared.
    EXPECT_GT(files, 100);
}

// The same figures as the script's (its format_number), so the two writers cannot drift apart.
TEST(AuthoredJsonTest, NumbersAreTheShortestDecimalOfTheirFloat) {
    // Digits come from the written value, as few as still round to the same float: 16777217.0
    // rounds to the float 16777216 but keeps its own eight digits. Integers keep every digit, and
    // "-0" loses the sign that "-0.0" keeps.
    const std::pair<const char*, const char*> cases[] = {
        {"-5.3999999999999995", "-5.4"}, {"0.1", "0.1"}, {"1e-05", "0.00001"}, {"123456789.0", "123456790"},
        {"1.5e20", "150000000000000000000"}, {"1e39", "1e+39"}, {"-1.5e300", "-1.5e+300"}, {"-0.0", "-0.0"},
        {"0.0", "0"}, {"5.0", "5"}, {"7", "7"}, {"0.30000001192092896", "0.3"}, {"-120.5", "-120.5"},
        {"2.5e-7", "0.00000025"}, {"16777217.0", "16777217"}, {"-0", "0"}, {"18446744073709551615", "18446744073709551615"},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(AuthoredNumberText(ParseJson(in, "case")), expected);
    }
}

TEST(AuthoredJsonTest, LinesBreakWhereTheyPassOneHundredColumns) {
    const Json value = ParseJson(R"({"children": [
        {"template": "templates/blocks/Wall.json", "position": [-1.65, 0.3, 12], "scale": [0.3, 0.6, 5]},
        {"template": "templates/blocks/Wall.json", "position": [1.6, 0.3, 2], "scale": [0.3, 0.6, 8]}],
        "empty": {}, "list": [], "text": "a \"quoted\"\nline é", "nested": [[1, 2], {"a": [1, {"b": 2}]}]})",
                                 "case");
    // With its indent and trailing comma the first child would take 101 columns, so it breaks; the
    // second takes 97 and stays whole. "nested" would fit, yet an array holding an object or array
    // breaks anyway.
    EXPECT_EQ(AuthoredJsonText(value),
              "{\n"
              "  \"children\": [\n"
              "    {\n"
              "      \"template\": \"templates/blocks/Wall.json\",\n"
              "      \"position\": [-1.65, 0.3, 12],\n"
              "      \"scale\": [0.3, 0.6, 5]\n"
              "    },\n"
              "    {\"template\": \"templates/blocks/Wall.json\", \"position\": [1.6, 0.3, 2], \"scale\": [0.3, 0.6, 8]}\n"
              "  ],\n"
              "  \"empty\": {},\n"
              "  \"list\": [],\n"
              "  \"text\": \"a \\\"quoted\\\"\\nline é\",\n"
              "  \"nested\": [\n"
              "    [1, 2],\n"
              "    {\n"
              "      \"a\": [\n"
              "        1,\n"
              "        {\"b\": 2}\n"
              "      ]\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

}  // namespace
