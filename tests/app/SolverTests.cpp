#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LevelPlay.h"
#include "Solver.h"
#include "interactables/InteractableType.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Json.h"

namespace Walkers::Test {
namespace {

namespace fs = std::filesystem;
using Hypercasual::Template::GameplaySystem::InteractableType;

constexpr int kJumper = static_cast<int>(InteractableType::Jumper);
constexpr int kRedirector = static_cast<int>(InteractableType::Redirector);

// Grid coordinates count quarter units: 21 is written as 5.25 and -2 as -0.5. The angle is written
// for a Redirector, even when it is 0, and left out for a Jumper.
TEST(SolverTest, APlanIsWrittenAsTheMovesOfASolution) {
    const struct {
        Plan plan;
        const char* moves;
    } cases[] = {
        {{}, "wait 1\nrun\n"},
        {{{kJumper, 0, 21, 0}}, "place Jumper 0 5.25\nwait 1\nrun\n"},
        {{{kJumper, -2, 3, 0}}, "place Jumper -0.5 0.75\nwait 1\nrun\n"},
        {{{kRedirector, 1, 20, 90}}, "place Redirector 0.25 5 90\nwait 1\nrun\n"},
        {{{kJumper, 0, 4, 0}, {kRedirector, 0, 20, 0}},
         "place Jumper 0 1\nplace Redirector 0 5 0\nwait 1\nrun\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        EXPECT_EQ(PlanMoves(c.plan), c.moves);
    }
}

class SolverLevelTest : public ::testing::Test {
protected:
    void SetUp() override { MakeSingleLevelAssets(WALKERS_ASSETS_DIR, "Level 1", "levels/Level1.json", _scratch.path()); }
    ScratchDir _scratch{"walkers-solver-test"};
};

TEST_F(SolverLevelTest, TheLevelIsReadForItsPaletteBudgetAndSpots) {
    PlanPlayer player(_scratch.path(), 1, 1);
    const SolveLevelInfo& info = player.Info();
    EXPECT_EQ(info.energy, 1);
    EXPECT_EQ(info.walkers, 10);
    ASSERT_EQ(info.kinds, std::vector<int>{kJumper});
    EXPECT_EQ(info.costs, std::vector<int>{1});
    // An ASSERT, because the loop below indexes spots[0].
    ASSERT_EQ(info.spots.size(), 1u);
    bool reference = false, water = false;
    for (const Spot& s : info.spots[0]) {
        reference |= s.gx == 0 && s.gz == 21;  // 0, 5.25: beside the reference solution's 0, 5.2
        water |= s.gx == 0 && s.gz == 28;      // 0, 7: the middle of the gap
    }
    EXPECT_TRUE(reference);
    EXPECT_FALSE(water);
}

// Every play starts from the level as loaded, whichever job plays it and whatever it played before, and
// gives what a play of the plan's script from scratch gives (how --check-levels replays a solution).
TEST_F(SolverLevelTest, APlanGivesTheSameResultOnAnyJobAsAPlayOfItsScript) {
    // The first plan comes again at the end, after others have been played, so state left over
    // from an earlier play would show. Five plans on three jobs also make at least one job play
    // more than once.
    const std::vector<Plan> plans = {
        {{kJumper, 0, 21, 0}}, {}, {{kJumper, 0, 12, 0}}, {{kJumper, 1, 20, 0}}, {{kJumper, 0, 21, 0}}};
    // The scopes below destroy the first player before the second one opens the same folder.
    std::vector<PlanResult> one, three;
    {
        PlanPlayer player(_scratch.path(), 1, 1);
        one = player.PlayAll(plans, -1);
    }
    {
        PlanPlayer player(_scratch.path(), 1, 3);
        three = player.PlayAll(plans, -1);
    }
    ASSERT_EQ(one.size(), plans.size());
    ASSERT_EQ(three.size(), plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(PlanMoves(plans[i]));
        const PlayOutcome fresh = PlayLevel(_scratch.path(), PlanMoves(plans[i]), "plan");
        // starsLow and starsHigh bound the stars a play can still end with; a play run to its end
        // must have closed them to one value, the script's own result.
        for (const PlanResult* r : {&one[i], &three[i]}) {
            EXPECT_FALSE(r->refused);
            EXPECT_EQ(r->starsLow, fresh.stars);
            EXPECT_EQ(r->starsHigh, fresh.stars);
            EXPECT_EQ(r->reached, fresh.reached);
            EXPECT_EQ(r->dead, fresh.dead);
            EXPECT_EQ(r->frames, fresh.frames);
            EXPECT_EQ(r->placed.size(), plans[i].size());
        }
    }
    // Anchors the comparison: the solvers agreeing with the script would mean little if the
    // winning and the empty plan scored alike.
    EXPECT_EQ(one[0].starsLow, 3);
    EXPECT_EQ(one[1].starsLow, 0);
}

// A play stops once its stars are settled, or once they can no longer reach the stars asked for; a plan
// whose move the game refuses stops at once.
TEST_F(SolverLevelTest, APlayStopsOnceWhatMattersIsKnown) {
    const Plan wins = {{kJumper, 0, 21, 0}};
    const Plan loses = {};
    // The level's palette holds only the Jumper, so the game refuses to place a Thrower.
    const Plan refused = {{static_cast<int>(InteractableType::Thrower), 0, 20, 0}};
    PlanPlayer player(_scratch.path(), 1, 2);
    // The target of -1 lets plays run their full length, which gives the frame counts that the
    // plays with a target of 3 must stay below.
    const std::vector<PlanResult> full = player.PlayAll({wins, loses}, -1);
    const std::vector<PlanResult> early = player.PlayAll({wins, loses, refused}, 3);
    EXPECT_EQ(early[0].starsLow, 3);
    EXPECT_EQ(early[0].starsHigh, 3);
    EXPECT_LT(early[0].frames, full[0].frames);
    EXPECT_LT(early[1].starsHigh, 3);
    EXPECT_LT(early[1].frames, full[1].frames);
    EXPECT_TRUE(early[2].refused);
    // The refused plan has no full play to compare with, so a fixed bound stands in for one.
    EXPECT_LT(early[2].frames, 200);
}

}  // namespace
}  // namespace Walkers::Test

namespace Walkers::Test {
namespace {

// One seed and plan count give one search on any number of jobs: the plans learnt from, in their order,
// and what was found.
TEST_F(SolverLevelTest, TheSameSeedGivesTheSameSearchOnOneJobOrTwo) {
    SolveOptions options;
    options.maxPlans = 20;  // more than the plans proposed ahead of what was learnt
    options.seed = 7;
    options.jobs = 1;
    const SolveReport one = Solve(_scratch.path(), options);
    options.jobs = 2;
    const SolveReport two = Solve(_scratch.path(), options);
    EXPECT_EQ(one.plans, 20);
    EXPECT_EQ(two.plans, 20);
    EXPECT_NE(one.trail, 0u);
    EXPECT_EQ(one.trail, two.trail);
    EXPECT_EQ(one.uniformPlans, two.uniformPlans);
    EXPECT_EQ(one.uniformThreeStars, two.uniformThreeStars);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s + 1);
        ASSERT_EQ(one.best[s].has_value(), two.best[s].has_value());
        if (one.best[s]) {
            EXPECT_EQ(one.best[s]->plan, two.best[s]->plan);
        }
    }
}

// The played-plan table answers for every plan it holds, and stops growing at its cap.
TEST(PlayedPlansTest, ItHoldsWhatWasPlayedAndStaysBounded) {
    PlayedPlans played;
    const auto plan = [](int i) { return Plan{{1, i % 977, i / 977, 0}}; };
    for (int i = 0; i < 5000; ++i) played.Insert(plan(i), i % 7 == 0);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(played.Contains(plan(i))) << i;
        ASSERT_EQ(played.ThreeStars(plan(i)), i % 7 == 0) << i;
    }
    EXPECT_FALSE(played.Contains(plan(5001)));
    EXPECT_LE(played.Slots(), 16384u);
    for (int i = 0; i < 3 * static_cast<int>(PlayedPlans::kMaxSlots); ++i) played.Insert(plan(i), false);
    EXPECT_EQ(played.Slots(), PlayedPlans::kMaxSlots);
}

// The scratch copy holds what a load would take and nothing else: a FIFO, a socket, a device or a link out
// of the folder is a clear error naming it, and a link to a file inside is copied as that file.
TEST(AssetCopyTest, OnlyWhatALoadTakesIsCopied) {
    const fs::path dir = fs::temp_directory_path() / ("walkers-copy-test-" + std::to_string(::getpid()));
    const fs::path from = dir / "assets", to = dir / "copy";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* problem;  // empty: copied
    } cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"a socket",
         [](const fs::path& f) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", f.c_str());
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         "is a socket, not a regular file"},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "leads outside the assets folder"},
        {"a link to a file outside", [&](const fs::path& f) { fs::create_symlink(dir / "outside.json", f); },
         "leads outside the assets folder"},
        {"a link to a file inside", [](const fs::path& f) { fs::create_symlink("../a.json", f); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(from / "levels");
        std::ofstream(from / "a.json") << R"({"a": 1})";
        std::ofstream(dir / "outside.json") << R"({"b": 2})";
        c.plant(from / "levels" / "b.json");
        ::alarm(20);  // a copy that waits on the FIFO ends the test instead of hanging it
        try {
            Platform::AssetDatabase::CopyFolder(from, to);
            EXPECT_STREQ(c.problem, "");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(to / "levels" / "b.json")));
            EXPECT_EQ(Platform::ReadJsonFile(to / "levels" / "b.json"), Platform::Json({{"a", 1}}));
        } catch (const Platform::DataError& e) {
            EXPECT_NE(e.file().find("levels/b.json"), std::string::npos) << e.what();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
            EXPECT_STRNE(c.problem, "") << e.what();
        }
        ::alarm(0);
    }
    fs::remove_all(dir);
}

// --solve run as a process, with a temporary folder of its own so that what it leaves there is seen.
class SolveProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        _tmp = fs::temp_directory_path() / ("walkers-solve-test-" + std::to_string(::getpid()));
        fs::remove_all(_tmp);
        fs::create_directories(_tmp);
    }
    void TearDown() override { fs::remove_all(_tmp); }

    pid_t Start(const std::vector<std::string>& args) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", _tmp.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::vector<char*> argv{const_cast<char*>(WALKERS_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(WALKERS_BINARY, argv.data());
            ::_exit(127);
        }
        return pid;
    }
    // The exit status, or -1 when it had not ended within the seconds.
    static int Wait(pid_t pid, double seconds) {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ::usleep(10000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(_tmp)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Processes whose environment names this test's folder: the solver's plays.
    int PlaysAlive() const {
        int n = 0;
        const std::string mark = "TMPDIR=" + _tmp.string();
        for (const auto& e : fs::directory_iterator("/proc")) {
            std::ifstream in(e.path() / "environ", std::ios::binary);
            const std::string env((std::istreambuf_iterator<char>(in)), {});
            if (env.find(mark + '\0') != std::string::npos) ++n;
        }
        return n;
    }
    // Waits until the solver's plays have begun: its scratch folder is there, the level loaded.
    bool Playing(int seconds) {
        for (int i = 0; i < seconds * 100; ++i) {
            if (PlaysAlive() >= 2) return true;
            ::usleep(10000);
        }
        return false;
    }

    fs::path _tmp;
};

// SIGINT and SIGTERM stop the plays and take the scratch folders away; after a SIGKILL the next --solve
// removes what the killed one left.
TEST_F(SolveProcessTest, AStoppedSolveLeavesNothingBehind) {
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        const pid_t pid = Start({"--solve", "Level1", "--seconds", "60", "--jobs", "2"});
        ASSERT_TRUE(Playing(30));
        ::kill(pid, signal);
        EXPECT_EQ(Wait(pid, 20), 128 + signal);
        // Stopped, it ends its plays before it exits: none is left to run on.
        if (signal != SIGKILL) {
            EXPECT_EQ(PlaysAlive(), 0);
        } else {
            EXPECT_FALSE(Left().empty());
            const pid_t next = Start({"--solve", "Level1", "--plans", "1", "--jobs", "1"});
            EXPECT_EQ(Wait(next, 60), 0);
        }
        for (int i = 0; i < 200 && PlaysAlive() > 0; ++i) ::usleep(10000);
        EXPECT_EQ(PlaysAlive(), 0);
        EXPECT_EQ(Left(), std::vector<std::string>{});
    }
}

// An assets folder holding what the game would refuse stops --solve with the reason and exit 1, leaving
// no copy behind.
TEST_F(SolveProcessTest, AFifoInTheAssetsFolderIsAClearError) {
    const fs::path assets = _tmp / "assets-with-fifo";
    fs::copy(WALKERS_ASSETS_DIR, assets, fs::copy_options::recursive);
    ASSERT_EQ(::mkfifo((assets / "levels" / "pipe.json").c_str(), 0600), 0);
    const std::string out = (_tmp / "out.txt").string();
    const std::string cmd = "TMPDIR=" + _tmp.string() + " " + WALKERS_BINARY +
                            " --solve Level1 --plans 1 --assets " + assets.string() + " >" + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(out);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(said.find("levels/pipe.json: /: is a FIFO, not a regular file"), std::string::npos) << said;
    fs::remove_all(assets);
    fs::remove(out);
    EXPECT_EQ(Left(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Walkers::Test
