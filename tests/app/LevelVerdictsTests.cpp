/*
 * Checks the measured figures kept for each level: how they are written and read, when they go
 * stale, how they are measured and how `--check-levels` judges by them. A record is tied to its
 * level by a fingerprint of the files that decide a play. While the fingerprint matches, the check
 * prints the recorded figures; otherwise the level fails until a refresh measures it again.
 * `SomeVerdict` supplies one consistent record that the tests vary field by field.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "LevelVerdicts.h"
#include "Solver.h"
#include "app/ProcessFixture.h"
#include "interactables/InteractableType.h"
#include "platform/data/DataError.h"
#include "platform/data/FatalError.h"
#include "platform/data/Json.h"

namespace Walkers::Test {
namespace {

namespace fs = std::filesystem;
using Hypercasual::Template::GameplaySystem::InteractableType;

// Pieces carry their kind as a plain int, so the enum values are converted once here.
constexpr int kJumper = static_cast<int>(InteractableType::Jumper);
constexpr int kThrower = static_cast<int>(InteractableType::Thrower);

// Only `place` lines yield pieces; the comment, the blank line, `wait` and `run` are passed over.
// The angle is optional and becomes 0 when left out.
TEST(LevelVerdictsTest, ASolutionsPlaceMovesAreItsPiecesInTheirOrder) {
    const std::vector<ReferencePiece> pieces =
        ReferencePieces("# needs 3\nplace Thrower -3 4 90\n\nplace Jumper 0 5.2\nwait 1\nrun\n", "s.txt");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].kind, kThrower);
    EXPECT_FLOAT_EQ(pieces[0].x, -3.0f);
    EXPECT_FLOAT_EQ(pieces[0].z, 4.0f);
    EXPECT_EQ(pieces[0].yaw, 90);
    EXPECT_EQ(pieces[1].kind, kJumper);
    EXPECT_FLOAT_EQ(pieces[1].z, 5.2f);
    EXPECT_EQ(pieces[1].yaw, 0);
    for (const char* bad : {"place Catapult 0 1\n", "place Jumper 0\n", "place Jumper x 1\n", "select 0 5\n"}) {
        SCOPED_TRACE(bad);
        try {
            ReferencePieces(std::string("run\n") + bad, "s.txt");
            ADD_FAILURE() << "read";
        } catch (const Platform::FatalError& e) {
            EXPECT_NE(std::string(e.what()).find("s.txt:2:"), std::string::npos) << e.what();
        }
    }
}

// The counts have to agree with each other or `ReadVerdicts` would refuse them: 57 three-star
// plays out of 90, and 3 three-star wins among 40 wins. The printed figures follow from them: 12
// of 400 plans is 0.030, and 57 of 90 is 0.633.
LevelVerdict SomeVerdict() {
    LevelVerdict v;
    v.fingerprint = "00ff00ff00ff00ff";
    v.uniformThreeStars = 12;
    v.uniformPlans = 400;
    v.tolerance = {57, 90, 6};
    v.onePiece.plays = 9000;
    v.onePiece.untouched = 500;
    v.onePiece.untouchedPlayed = 10;
    v.onePiece.wins = 40;
    v.onePiece.threeStarWins = 3;
    v.onePiece.bestStars = 3;
    v.onePiece.bestMove = "place Thrower -2.75 4.75 45";
    v.referencePieces = 2;
    v.cheaperEnergy = 2;
    v.cheaperMove = "place Thrower -2.75 4.75 45";
    v.floor = 0.25;
    v.why = "the jetty is narrow";
    return v;
}

class LevelRecordTest : public ProcessFixture {};

// The record is written in the authored layout, read back whole through the JSON reader, and a record
// whose counts cannot be is refused with the JSON path of the fault.
TEST_F(LevelRecordTest, ReadsBackWhatWasWrittenAndRefusesWhatCannotBe) {
    // The second level leaves out the optional values, so the round trip also shows that they stay
    // unset.
    LevelVerdict none = SomeVerdict();
    none.cheaperEnergy.reset();
    none.cheaperMove.clear();
    none.floor.reset();
    const std::string text = VerdictsText({{"Level B", none}, {"Level A", SomeVerdict()}}, {"Level A", "Level B"});
    // The levels follow the order of the list passed in. `"levels": {` is 11 characters long, and
    // a line break with four blanks makes 16, so Level A must be the first entry.
    EXPECT_EQ(text.find("\"Level A\""), text.find("\"levels\": {") + 16) << text;
    // The share is derived when writing: 57 / 90 = 0.633. The 6 refused placements are not part of
    // the divisor, as 57 / 96 would give 0.594.
    EXPECT_NE(text.find(R"("tolerance": {"share": 0.633, "threeStars": 57, "plays": 90, "refused": 6},)"),
              std::string::npos)
        << text;
    const auto read = ReadVerdicts(Write("verdicts.json", text));
    ASSERT_EQ(read.size(), 2u);
    const LevelVerdict& a = read.at("Level A");
    EXPECT_EQ(a.fingerprint, "00ff00ff00ff00ff");
    EXPECT_EQ(a.uniformThreeStars, 12);
    EXPECT_EQ(a.tolerance.plays, 90);
    EXPECT_EQ(a.tolerance.refused, 6);
    EXPECT_EQ(a.onePiece.untouched, 500);
    EXPECT_EQ(a.onePiece.bestMove, "place Thrower -2.75 4.75 45");
    EXPECT_TRUE(a.OnePieceShortcut());
    EXPECT_EQ(a.cheaperEnergy, 2);
    EXPECT_DOUBLE_EQ(a.Floor(), 0.25);
    EXPECT_EQ(a.why, "the jetty is narrow");
    EXPECT_FALSE(read.at("Level B").cheaperEnergy.has_value());
    // Without a floor of its own a level is held to the common one.
    EXPECT_DOUBLE_EQ(read.at("Level B").Floor(), kToleranceFloor);

    // The path points at a single field when its value alone is wrong, such as -90 plays or a
    // number for the fingerprint. It points at the enclosing object when fields contradict each
    // other, as 57 three-star plays out of 50, or when a key is misspelled.
    const struct {
        const char* from;
        const char* to;
        const char* path;
    } faults[] = {
        {R"("plays": 90,)", R"("plays": 50,)", "/levels/Level A/tolerance"},
        {R"("plays": 90,)", R"("plays": -90,)", "/levels/Level A/tolerance/plays"},
        {R"("bestStars": 3,)", R"("bestStar": 3,)", "/levels/Level A/onePiece"},
        {R"("fingerprint": "00ff00ff00ff00ff",)", R"("fingerprint": 7,)", "/levels/Level A/fingerprint"},
        {R"("floor": 0.25,)", R"("floor": 0.5,)", "/levels/Level A/floor"},
        {R"("why": "the jetty is narrow")", R"("why": "")", "/levels/Level A/why"},
        {R"("why": "the jetty is narrow")", R"("because": "")", "/levels/Level A"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.to);
        std::string broken = text;
        // Replaces the first match, which belongs to Level A because it is written first; both
        // levels share most of these lines. The comma in `"plays": 90,` keeps it from matching the
        // 9000 plays of the single-piece figures. A pattern that no longer occurs makes `replace`
        // throw, so an outdated case cannot pass unnoticed.
        broken.replace(broken.find(f.from), std::string(f.from).size(), f.to);
        try {
            ReadVerdicts(Write("broken.json", broken));
            ADD_FAILURE() << "read";
        } catch (const Platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(f.path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
        }
    }
}

// What a play depends on changes the fingerprint: the level, its solution, a template it is built from,
// the rules; how things look and other levels do not.
TEST_F(LevelRecordTest, TheFingerprintFollowsWhatDecidesAPlayAndNothingElse) {
    const fs::path assets = _dir / "assets";
    MakeSingleLevelAssets(WALKERS_ASSETS_DIR, "Level 12", "levels/Level12.json", assets);
    const std::string before = LevelFingerprint(assets, "levels/Level12.json");
    EXPECT_EQ(before.size(), 16u);
    const struct {
        const char* file;
        bool decides;
    } cases[] = {
        {"levels/Level12.json", true},
        {"levels/solutions/Level12.txt", true},
        {"templates/interactables/Thrower.json", true},
        {"templates/level_run/Walker.json", true},
        {"templates/blueprints/Redirector.json", true},
        {"HC_Settings/GameSettings.json", true},
        {"ProjectSettings/Physics.json", true},
        {"templates/ui/Hud.json", false},
        {"templates/LevelUI.json", false},
        {"materials/Walker.json", false},
        {"levels/Level13.json", false},
        {"HC_Settings/GameplaySettings.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = assets / c.file;
        const std::string text = Read(file);
        // An empty text would mean the listed file is gone, and a case expecting no change could
        // then pass without testing anything.
        ASSERT_FALSE(text.empty());
        // One blank at the end leaves the JSON's meaning as it was, so the fingerprint has to
        // follow the bytes of a file and not its parsed values. The temporary stream closes at the
        // end of the statement, so the change is on disk before the fingerprint is taken.
        std::ofstream(file) << text << " ";
        const std::string after = LevelFingerprint(assets, "levels/Level12.json");
        // Restored before the checks, so that a failing case does not spoil the next one.
        std::ofstream(file) << text;
        EXPECT_EQ(after != before, c.decides);
        EXPECT_EQ(LevelFingerprint(assets, "levels/Level12.json"), before);
    }
}

// A short gap that one jumper crosses: every lone jumper is accounted for (played, or away from the
// walkers' way), the reference among the wins, and the tolerance counts the 9 by 9 spots around it.
TEST(LevelVerdictsLevelTest, EveryLonePieceAndTheToleranceAreMeasured) {
    ScratchDir scratch("walkers-verdicts-test");
    MakeSingleLevelAssets(WALKERS_ASSETS_DIR, "Level X", "levels/fixtures/ShortGap.json", scratch.path());
    PlanPlayer player(scratch.path(), 1, 2);
    // With the jumper as the only kind, `spots[0]` holds all the places a lone piece can take, and
    // its size is the total that the figures must add up to.
    ASSERT_EQ(player.Info().kinds, std::vector<int>{kJumper});
    const int spots = static_cast<int>(player.Info().spots[0].size());
    const OnePieceFigure one = PlayEveryPiece(player);
    EXPECT_EQ(one.plays + one.untouched, spots);
    EXPECT_GT(one.threeStarWins, 0);
    EXPECT_GE(one.wins, one.threeStarWins);
    EXPECT_EQ(one.bestStars, 3);
    // The cheapest win is the single jumper, at an energy of 1.
    EXPECT_EQ(one.cheapestWinEnergy, 1);
    EXPECT_EQ(one.bestMove.rfind("place Jumper ", 0), 0u) << one.bestMove;

    const ToleranceFigure t = MeasureTolerance(player, {{kJumper, 0.0f, 3.0f, 0}});
    // Spots where the piece cannot be placed count as refused, so the two numbers together make up
    // the whole 9 by 9 grid.
    EXPECT_EQ(t.plays + t.refused, 81);
    EXPECT_GT(t.threeStars, 0);
    EXPECT_LE(t.threeStars, t.plays);
    // The jumper is good anywhere on the walkers' line before the gap, and the floor is a unit wide.
    EXPECT_GT(t.Share(), 0.3);
}

class CheckVerdictsTest : public ProcessFixture {
protected:
    /// Assets listing the short gap as "Level X" with a one-jumper solution and, when given, a record.
    fs::path Assets(const std::optional<std::map<std::string, LevelVerdict>>& record) {
        const fs::path assets = _dir / "assets";
        // Each call starts from an empty folder, so no case sees the files of the one before.
        fs::remove_all(assets);
        MakeSingleLevelAssets(WALKERS_ASSETS_DIR, "Level X", "levels/fixtures/ShortGap.json", assets);
        fs::create_directories(assets / "levels" / "solutions");
        std::ofstream(assets / "levels" / "solutions" / "ShortGap.txt") << "# needs 3\nplace Jumper 0 3\nwait 1\nrun\n";
        // Removes a record that may have come along with the assets, so that passing none really
        // means none.
        fs::remove(VerdictsPath(assets));
        if (record) {
            std::map<std::string, LevelVerdict> kept = *record;
            // "fresh" stands for the fingerprint of these very assets. It can be computed only
            // now, after the level and its solution are in place, because both are part of it. The
            // caller's record is const, hence the copy.
            for (auto& [name, v] : kept)
                if (v.fingerprint == "fresh") v.fingerprint = LevelFingerprint(assets, "levels/fixtures/ShortGap.json");
            std::ofstream(VerdictsPath(assets)) << VerdictsText(kept, {"Level X"});
        }
        return assets;
    }
    // `more` is appended as it is and has to begin with a blank.
    RunResult Check(const fs::path& assets, const std::string& more = "") {
        return RunGame("", "--check-levels --jobs 1 --plans 4 --assets " + assets.string() + more);
    }
    // This part comes from playing the solution during the check, so it is the same whether the
    // record is fresh, stale or missing.
    static constexpr const char* kPlayed =
        "Level X: solution 3 stars (needs 3), energy 1, 3/0/3 reached/dead/total, no placement 0 stars";
};

// A fresh record gives the line its figures without a search; a stale or missing one, or a tolerance
// below the floor, fails the level, the first saying how to refresh the record.
TEST_F(CheckVerdictsTest, TheRecordDecidesTheVerdictsWhileItsFingerprintHolds) {
    // With the floor unset the common 0.30 applies, and the recorded 57 / 90 = 0.63 passes it.
    LevelVerdict fresh = SomeVerdict();
    fresh.fingerprint = "fresh";
    fresh.floor.reset();
    LevelVerdict fiddly = fresh;
    // 20 / 90 = 0.22 lies below 0.30 and fails the level; the same figure passes below, where the
    // level's own floor is 0.2.
    fiddly.tolerance = {20, 90, 0};
    // A level that cannot reach the floor says why, and is held to its own.
    LevelVerdict excused = fiddly;
    excused.floor = 0.2;
    excused.why = "a narrow jetty";
    LevelVerdict stale = fresh;
    stale.fingerprint = "0123456789abcdef";
    // Both remarks come from the record. They mark a level as flagged but do not fail it, so the
    // fresh case prints them and still exits with 0.
    const std::string flags =
        ", shortcut: 3 stars for energy 2: place Thrower -2.75 4.75 45, one piece wins (3 stars): place Thrower -2.75 4.75 45";
    const std::string refresh =
        ", verdicts out of date (the level, its solution, a template or the rules changed): refresh them with "
        "walkers --check-levels --refresh-verdicts";
    // The stale and missing cases print none of the recorded figures, not even the flags, since
    // these may no longer describe the level.
    const struct {
        const char* what;
        std::map<std::string, LevelVerdict> record;
        std::string line;
        int exitCode;
    } cases[] = {
        {"fresh", {{"Level X", fresh}}, std::string(kPlayed) + ", difficulty 0.030 (12 of 400 plans), tolerance 0.63" + flags,
         0},
        {"fiddly", {{"Level X", fiddly}},
         std::string(kPlayed) + ", difficulty 0.030 (12 of 400 plans), tolerance 0.22" + flags + ", tolerance below 0.30", 1},
        {"excused", {{"Level X", excused}},
         std::string(kPlayed) + ", difficulty 0.030 (12 of 400 plans), tolerance 0.22" + flags, 0},
        {"stale", {{"Level X", stale}}, std::string(kPlayed) + refresh, 1},
        {"missing", {{"Level Y", fresh}}, std::string(kPlayed) + refresh, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = Check(Assets(c.record));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // The summary is built from the case itself: a failing exit code means one level falls
        // short, and a line with the remarks means one flagged.
        EXPECT_EQ(r.out, c.line + "\nlevels: 1 checked, " + (c.exitCode ? "1" : "0") + " fall short, " +
                             (c.line.find(flags) != std::string::npos ? "1" : "0") +
                             " flagged\n");
    }
}

// A refresh measures the stale level, writes the record, and the next check reads the same figures from it.
TEST_F(CheckVerdictsTest, ARefreshWritesTheRecordThatTheNextCheckReads) {
    LevelVerdict stale = SomeVerdict();
    stale.fingerprint = "0123456789abcdef";
    const fs::path assets = Assets(std::map<std::string, LevelVerdict>{{"Level X", stale}, {"Level Gone", stale}});
    const RunResult refreshed = Check(assets, " --refresh-verdicts");
    ASSERT_EQ(refreshed.exitCode, 0) << refreshed.out << refreshed.err;
    // Kept for the comparison at the end, where the second check must print the same line from the
    // written record alone. A figure rounded too far on its way to disk would show up there.
    const std::string line = refreshed.out.substr(0, refreshed.out.find('\n'));
    EXPECT_EQ(line.rfind(std::string(kPlayed) + ", difficulty ", 0), 0u) << line;
    EXPECT_NE(line.find(", tolerance "), std::string::npos) << line;
    EXPECT_NE(refreshed.out.find("levels: verdicts of 1 measured afresh, written to "), std::string::npos);
    const auto record = ReadVerdicts(VerdictsPath(assets));
    ASSERT_EQ(record.size(), 1u) << "only the listed levels are kept";
    const LevelVerdict& v = record.at("Level X");
    EXPECT_EQ(v.fingerprint, LevelFingerprint(assets, "levels/fixtures/ShortGap.json"));
    // The stale record said 2 and the solution places one jumper, so a 1 proves that the value was
    // measured and not carried over.
    EXPECT_EQ(v.referencePieces, 1);
    EXPECT_EQ(v.onePiece.bestStars, 3);
    EXPECT_EQ(v.tolerance.plays + v.tolerance.refused, 81);
    // Only the measured figures are replaced; the reason was written by hand and cannot be found
    // again by playing.
    EXPECT_EQ(v.why, "the jetty is narrow") << "the authored floor outlives a measurement";
    const RunResult again = Check(assets);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // Nothing is flagged although a single piece earns 3 stars: the solution itself is one piece,
    // whereas the record from `SomeVerdict` has two reference pieces.
    EXPECT_EQ(again.out, line + "\nlevels: 1 checked, 0 fall short, 0 flagged\n");
}

}  // namespace
}  // namespace Walkers::Test
