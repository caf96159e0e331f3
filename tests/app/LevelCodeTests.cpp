/*
 * Turns levels into the short text codes used in links and back, then plays such codes in the real
 * executable. The unit tests call `Encode` and `Decode` directly, first on the shipped levels and
 * then on codes broken in one way each. The process tests take a code from `--share`, feed it to
 * `--level-code` and check exit code, message and data folder. `Encode` packs any text within its
 * size limit, so whether the text is a playable level is decided only when the game loads it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LevelCode.h"
#include "ProcessFixture.h"
#include "platform/data/Json.h"

// Declared by hand, so it must match the library's definition: C linkage carries no parameter
// types for the linker to compare. The returned buffer is allocated with malloc and belongs to the
// caller.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace fs = std::filesystem;
namespace LevelCode = Walkers::LevelCode;
using Platform::Json;
using Walkers::Test::ProcessFixture;

namespace {

// Reads in binary so that the round trip compares the exact bytes. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Level3Text() {
    return ReadFile(fs::path(WALKERS_ASSETS_DIR) / "levels" / "Level3.json");
}

TEST(LevelCodeTest, EveryShippedLevelComesBackFromItsCode) {
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(WALKERS_ASSETS_DIR) / "levels")) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = ReadFile(entry.path());
        if (!Platform::ParseJson(text, entry.path().string()).contains("base")) continue;  // not a level
        const std::string code = LevelCode::Encode(text);
        SCOPED_TRACE(entry.path().filename().string());
        // This is the URL-safe base64 alphabet, with `-` and `_` for `+` and `/` and no `=`, so a
        // code can stand in a link without escaping.
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        EXPECT_LE(code.size(), 4096u) << "a shipped level's link should stay short";
        // The text itself must come back, including its layout, and not just equal JSON values.
        EXPECT_EQ(LevelCode::Decode(code), text);
        ++levels;
    }
    // Guards against a loop that found or accepted no levels and so checked nothing.
    EXPECT_GE(levels, 30);
}

TEST(LevelCodeTest, AHostileCodeIsRefusedWithItsMessage) {
    const std::string good = LevelCode::Encode(Level3Text());
    std::string damaged = good;
    // Characters 4 to 39 are each swapped for a different one from the alphabet, so the code
    // passes the character check and the fault has to be noticed while unpacking.
    for (std::size_t i = 4; i < 40; ++i) damaged[i] = damaged[i] == 'A' ? 'B' : 'A';
    // A megabyte of blanks deflates to a short code and unpacks far past the limit.
    const std::string blanks(LevelCode::kMaxLevelBytes, ' ');
    std::string megabyte(1 << 20, ' ');
    int packedSize = 0;
    // Compressed here directly because `Encode` refuses a text of this size, as the last check
    // shows.
    unsigned char* packed = stbi_zlib_compress(reinterpret_cast<unsigned char*>(megabyte.data()),
                                               static_cast<int>(megabyte.size()), &packedSize, 9);
    const std::string bombBytes(reinterpret_cast<char*>(packed), static_cast<std::size_t>(packedSize));
    std::free(packed);
    std::string bomb;
    // Writes unpadded base64: three bytes give four characters, a last group of two gives three,
    // and one gives two. A lone byte 0x78 is widened to 0x780000, whose top two groups of six bits
    // are 30 and 0, giving "eA". The cast to unsigned char keeps bytes above 127 from spreading
    // their sign bit over the others.
    for (std::size_t i = 0; i < bombBytes.size(); i += 3) {
        static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        const std::string group = bombBytes.substr(i, 3);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < group.size() ? static_cast<unsigned char>(group[k]) : 0);
        for (std::size_t k = 0; k < group.size() + 1; ++k) bomb += abc[(v >> (18 - 6 * k)) & 63];
    }
    // Each code has one fault. A length of 81 leaves one character over, whose six bits cannot
    // fill a byte. The overlong code uses valid letters, so only its length counts, and "AAAA"
    // adds zero bits behind a complete stream.
    const struct {
        const char* name;
        std::string code;
        const char* message;
    } cases[] = {
        {"empty", "", "empty"},
        {"not base64", good.substr(0, 20) + "$%" + good.substr(22), "character that no code has"},
        {"padding", good + "==", "character that no code has"},
        {"one character over a group", good.substr(0, 4 * 20 + 1), "cut short"},
        {"cut short", good.substr(0, good.size() / 2), "damaged or cut short"},
        {"damaged", damaged, "damaged or cut short"},
        {"too long", std::string(LevelCode::kMaxCodeChars + 1, 'A'), "too long"},
        {"unpacks too large", bomb, "unpacks to more than a level may hold"},
        {"more after the end", good + "AAAA", "damaged or cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            LevelCode::Decode(c.code);
            // Reached only if `Decode` returned. An exception of another type is not caught here
            // and fails the test through the framework.
            ADD_FAILURE() << "read";
        } catch (const LevelCode::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // At the limit itself a level still fits; one byte more is refused before it is packed.
    EXPECT_EQ(LevelCode::Decode(LevelCode::Encode(blanks)).size(), LevelCode::kMaxLevelBytes);
    EXPECT_THROW(LevelCode::Encode(blanks + " "), LevelCode::Error);
}

class LevelCodeProcessTest : public ProcessFixture {};

TEST_F(LevelCodeProcessTest, ACodePlaysItsLevelAndABadOneEndsWithItsMessageWritingNothing) {
    const Walkers::Test::RunResult share = RunGame("", "--share Level3");
    ASSERT_EQ(share.exitCode, 0) << share.err;
    ASSERT_EQ(share.out.rfind("index.html#level=", 0), 0u) << share.out;
    // The prefix "index.html#level=" is 17 characters long; the code runs from there to the end of
    // the line.
    const std::string code = share.out.substr(17, share.out.find('\n') - 17);

    Json level = Platform::ParseJson(Level3Text(), "Level3");
    Json never = level;
    never["level"]["charactersNum"] = 0;
    Json far = level;
    for (Json& child : far["children"])
        if (child.value("id", "") == "spawn") child["position"] = Json::array({0, 0, 1e7});
    // The second and third codes unpack to valid JSON with one impossible value, and "hello"
    // unpacks but is no JSON. The last one fails before any unpacking.
    const struct {
        const char* name;
        std::string code;
        int exit;
        const char* message;
    } cases[] = {
        {"the shared level", code, 0, ""},
        {"a level that can never end", LevelCode::Encode(never.dump()), 1, "a level has 1 to"},
        {"a spawner far out", LevelCode::Encode(far.dump()), 1, "beyond the world's limits"},
        {"not a level", LevelCode::Encode("hello"), 1, "the level code: /: not valid JSON"},
        {"not a code", "abc$", 1, "--level-code: the level code holds a character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = _dir / "data";
        // The single quotes keep the shell from interpreting the `$` in the bad code.
        const Walkers::Test::RunResult run =
            RunGame("", "--headless --frames 120 --data-dir " + data.string() + " --level-code '" + c.code + "'");
        EXPECT_EQ(run.exitCode, c.exit) << run.err;
        // For the good level the message is empty, which every text contains, so there only the
        // exit code and the folder decide.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(data) && !fs::is_empty(data)) << "a shared level's play writes nothing";
    }
}

}  // namespace
