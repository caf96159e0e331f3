/*
 * Checks the parser that turns a solution's text into the list of pieces left standing when its
 * moves are done. Most tests pass short texts written here, with a file name that serves only for
 * error messages; the last one reads every file of the shipped solutions folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "level_run/ReferenceSolution.h"
#include "platform/data/DataError.h"

using namespace Hypercasual::Template::GameplaySystem;

namespace {

// The text mixes in what must leave no piece behind: comment lines, a comment after a move, an
// indented line, a wait and the run. Three place moves therefore give exactly three pieces.
TEST(ReferenceSolutionTest, KeepsThePlacedPiecesInTheOrderTheSolutionPlacesThem) {
    const auto pieces = ReferenceSolution::Parse(
        "# Level: a turn, then a jump.\n# needs 3\nplace Redirector -3 4.5 90\n  place Jumper -0.3 4.5  # "
        "gap\n"
        "wait 1\nplace Box 1 2\nrun\n",
        "Level.txt");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].kind, InteractableType::Redirector);
    EXPECT_FLOAT_EQ(pieces[0].x, -3.0f);
    EXPECT_FLOAT_EQ(pieces[0].z, 4.5f);
    EXPECT_FLOAT_EQ(pieces[0].yaw, 90.0f);
    EXPECT_TRUE(pieces[0].aimed);
    EXPECT_EQ(pieces[1].kind, InteractableType::Jumper);
    EXPECT_FALSE(pieces[1].aimed);
    // An aimed kind without a yaw faces along +z, as the place move leaves it.
    EXPECT_EQ(pieces[2].kind, InteractableType::Box);
    EXPECT_FLOAT_EQ(pieces[2].yaw, 0.0f);
}

// The selection need not hit a piece exactly: (0.2, 3.1) lies about 0.22 from the Hammer at (0, 3)
// and more than 1.9 from either Jumper. Removing the Hammer closes the gap and keeps the Jumpers
// in order.
TEST(ReferenceSolutionTest, ARemovedPieceIsNoPartOfThePlan) {
    const auto pieces = ReferenceSolution::Parse(
        "place Jumper 0 1\nplace Hammer 0 3\nplace Jumper 0 5\nselect 0.2 3.1\nremove\n", "Level.txt");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FLOAT_EQ(pieces[0].z, 1.0f);
    EXPECT_FLOAT_EQ(pieces[1].z, 5.0f);
}

// Each text breaks one rule. The first has a good line before the bad one, which shows that lines
// are counted from 1, and the selection at (5, 5) is about 6.4 from the only piece, too far to
// pick it.
TEST(ReferenceSolutionTest, ALineItCannotReadIsAnErrorNamingTheFileAndLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"place Jumper 0 1\nplace Rocket 0 2\n", "line 2"},
        {"place Jumper 0 x\n", "not a number"},
        {"place Jumper 0\n", "KIND X Z"},
        {"remove\n", "nothing is selected"},
        {"place Jumper 0 1\nselect 5 5\n", "no piece"},
        {"tap RunButton\n", "not a move"},
        {"place None 0 1\n", "unknown kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReferenceSolution::Parse(c.text, "levels/solutions/Bad.txt");
            ADD_FAILURE() << "read without an error";
        } catch (const Platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find("levels/solutions/Bad.txt"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// The hints show the shipped solutions' pieces: every one must read, and leave something to show.
TEST(ReferenceSolutionTest, EveryShippedSolutionReadsAsAPlan) {
    const std::filesystem::path folder = std::filesystem::path(WALKERS_ASSETS_DIR) / "levels" / "solutions";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(ReferenceSolution::Parse(text.str(), entry.path().string()).empty());
        ++files;
    }
    // With an empty folder the loop checks nothing and would pass, so at least one file is
    // required.
    EXPECT_GT(files, 0);
}

}  // namespace
