#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LevelPlay.h"

namespace Walkers {

struct CommandLine;

/// Spots are searched on this grid over the floor, in world units.
constexpr float kSolveGridStep = 0.25f;

/// One piece of a plan: a palette kind on a grid spot (world x = gx * kSolveGridStep, z likewise), turned
/// to `yaw` degrees for the kinds that are aimed (0 for the others).
struct Placement {
    int kind = 0;
    int gx = 0;
    int gz = 0;
    int yaw = 0;
    auto operator<=>(const Placement&) const = default;
};

/// A set of placements, kept sorted so that one set has one spelling (and one order of moves).
using Plan = std::vector<Placement>;

/// The moves of a plan in the language of the reference solutions: its `place` lines, then the run.
std::string PlanMoves(const Plan& plan);

/// What one play of a plan told. The stars are known to lie in [starsLow, starsHigh]: a play stops as soon
/// as they are settled, or once they cannot reach the stars asked for.
struct PlanResult : PlayRecord {
    bool refused = false;
    int starsLow = 0;
    int starsHigh = 0;
};

/// A spot the placement rule accepts for one kind, and for an aimed kind the yaws (bit k: 15 k degrees)
/// whose aiming touch lands on the screen.
struct Spot {
    int gx = 0;
    int gz = 0;
    std::uint32_t yaws = 1;
};

/// What the search needs to know of a level, read from it once loaded.
struct SolveLevelInfo {
    int energy = 0;
    int walkers = 0;
    std::vector<int> kinds;
    std::vector<int> costs;
    std::vector<bool> aimed;
    std::vector<std::vector<Spot>> spots;
};

/// Plays plans on copies of one loaded level: the level is loaded once, and each plan is played by a
/// process forked from that untouched state, `jobs` at a time. Every play therefore starts from the same
/// state, whichever job runs it and whatever ran before: the same seed and plan give the same stars.
class PlanPlayer {
public:
    PlanPlayer(const std::filesystem::path& assets, std::uint32_t seed, int jobs);
    ~PlanPlayer();
    PlanPlayer(const PlanPlayer&) = delete;
    PlanPlayer& operator=(const PlanPlayer&) = delete;

    const SolveLevelInfo& Info() const { return _info; }
    int Jobs() const { return _jobs; }

    /// Starts playing `plan` when a job is free (false: all are busy). The play stops once the stars are
    /// settled or cannot reach `wantStars` (below 0: it plays to the level's end).
    bool Start(long long id, const Plan& plan, int wantStars);
    /// The same for a script of moves (a reference solution's pieces, which need not lie on the grid).
    bool StartMoves(long long id, const std::string& moves, int wantStars);
    /// Waits for a play to end and gives its id and result (nullopt when none is running).
    std::optional<std::pair<long long, PlanResult>> Next();
    /// Plays every plan and gives the results in their order (fewer when a stop was asked for).
    std::vector<PlanResult> PlayAll(const std::vector<Plan>& plans, int wantStars);
    /// The same, each plan with its own stars wanted.
    std::vector<PlanResult> PlayAll(const std::vector<Plan>& plans, const std::vector<int>& wantStars);
    /// The same for scripts of moves.
    std::vector<PlanResult> PlayAllMoves(const std::vector<std::string>& moves, const std::vector<int>& wantStars);
    int Running() const;
    /// Where the walkers go when nothing is placed: every spot of the level's ground plan (grid cells of
    /// `kSolveGridStep`, as gx, gz) that a walker's centre passed over, played to the level's end.
    std::vector<std::pair<int, int>> EmptyRunTrail();

private:
    struct Child;
    SolveLevelInfo Probe();

    std::unique_ptr<LevelSession> _session;
    SolveLevelInfo _info;
    int _jobs;
    std::vector<Child> _children;
};

/// The plans a search has played, as 64-bit names with one bit for whether the plan earned three stars,
/// in a table that grows to `kMaxSlots` and then stays that size: past that, a new plan takes an old one's
/// place, which may then be played again. So the memory a search keeps is bounded (8 MiB), however long it
/// runs.
class PlayedPlans {
public:
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 20;
    bool Contains(const Plan& plan) const;
    /// Adds the plan, or sets its star bit when it is there.
    void Insert(const Plan& plan, bool threeStars);
    /// Whether the plan is there with three stars.
    bool ThreeStars(const Plan& plan) const;
    std::size_t Slots() const { return _slots.size(); }
    /// The name of a plan (its lowest bit clear).
    static std::uint64_t Key(const Plan& plan);

private:
    static constexpr std::size_t kProbes = 16;
    void Grow();
    void Put(std::uint64_t entry);
    std::size_t Slot(std::uint64_t key) const;
    const std::uint64_t* Find(std::uint64_t key) const;
    std::vector<std::uint64_t> _slots;
    std::size_t _count = 0;
};

/// How many plans the search proposes ahead of what it has learnt: plan k is drawn from the results of the
/// plans before k - kSolveLag, whatever the number of jobs (at most this many keep busy).
constexpr std::size_t kSolveLag = 16;

/// Whether SIGINT or SIGTERM came since `CatchSolveStopSignals`, and which (0: none).
bool SolveStopRequested();
int SolveStopSignal();
/// Makes SIGINT and SIGTERM end the search: its plays are stopped, and the caller unwinds normally.
void CatchSolveStopSignals();

/// The cheapest plan found that earns at least a number of stars, played to its end.
struct SolvedPlan {
    Plan plan;
    int cost = 0;
    PlanResult result;
};

/// What a search found.
struct SolveReport {
    SolveLevelInfo info;
    /// Index s - 1: the cheapest plan found for s stars.
    std::optional<SolvedPlan> best[3];
    /// Single-piece plans and the most stars any of them earned.
    int bestSinglePieceStars = 0;
    std::optional<SolvedPlan> bestSinglePiece;
    /// Plans drawn uniformly within the budget, and how many of them earned three stars.
    int uniformPlans = 0;
    int uniformThreeStars = 0;
    long long plans = 0;
    double seconds = 0.0;
    int jobs = 1;
    bool exhausted = false;
    /// The signal that stopped the search (0: none); the plans shown were then not played to their end.
    int stopSignal = 0;
    /// A name for the plans learnt from, in the order learnt: the same for the same search.
    std::uint64_t trail = 0;

    double Difficulty() const {
        return uniformPlans > 0 ? static_cast<double>(uniformThreeStars) / uniformPlans : 0.0;
    }
};

struct SolveOptions {
    double seconds = 20.0;
    long long maxPlans = 0;
    int jobs = 1;
    std::uint32_t seed = 1;
};

/// Searches the plans of the only level of `assets`: uniform samples (for the difficulty figure), every
/// single piece, then plans bred from the best ones so far, pruned by energy and by what was already
/// played.
SolveReport Solve(const std::filesystem::path& assets, const SolveOptions& options);

/// The jobs a run takes by default: the cores, at most 8.
int DefaultSolveJobs();

/// `walkers --solve LEVEL`: prints the cheapest plans for one, two and three stars as scripts, the
/// difficulty figure and the speed line; 0 when it ran, 1 on an error.
int SolveCommand(const CommandLine& commandLine);

}  // namespace Walkers
