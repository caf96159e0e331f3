#include "Solver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "CommandLine.h"
#include "PlayCommands.h"
#include "interactables/AInteractableBlueprint.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractableBlueprintPosRot.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableType.h"
#include "level_run/Character.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "platform/loop/FatalError.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

#ifndef WALKERS_DEFAULT_ASSETS
// The fallback when the build names no asset folder; being relative, it is looked up from the
// working directory.
#define WALKERS_DEFAULT_ASSETS "assets"
#endif

namespace Walkers {

namespace fs = std::filesystem;
using namespace Hypercasual::Template::GameplaySystem;

namespace {

// A number as a person writes it: 5.25, 0.5, -1, never "-0" or trailing zeros.
std::string Coordinate(int grid) {
    // Two decimals put a point in the text, so the trimming below stops there at the latest:
    // "100.00" becomes "100." and then "100", not "1". A grid step finer than 0.01 would print
    // neighbouring spots alike.
    std::string text = fmt::format("{:.2f}", static_cast<double>(grid) * kSolveGridStep);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

// Must name the same kinds that the `place` command aims. PlanMoves writes a yaw only for these,
// and a yaw left out of the command is read as 0.
bool IsAimed(int kind) {
    const auto k = static_cast<InteractableType>(kind);
    return k == InteractableType::Redirector || k == InteractableType::Thrower || k == InteractableType::Box;
}

// With nobody at the finish, or an empty level, the answer is 0 without asking the star rule.
int StarsOf(int reached, int total) {
    return reached >= 1 && total > 0 ? LevelStatusController::StarsFor(reached, total) : 0;
}

std::string ReadAll(int fd) {
    // Reads until the end of the pipe, which comes only when no process holds its write end open
    // any more. A read error also ends it, and what came before is returned.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// The fields and their order are a contract with DecodeResult: nine numbers, the last being the
// count of poses, then five numbers a pose. Nine significant digits bring a float back exactly.
std::string EncodeResult(const PlanResult& r) {
    std::string text = fmt::format("{} {} {} {} {} {} {} {} {}", r.refused ? 1 : 0, r.starsLow, r.starsHigh,
                                   r.reached, r.dead, r.total, r.energyUsed, r.frames, r.placed.size());
    for (const PlacedPose& p : r.placed)
        text += fmt::format(" {} {:.9g} {:.9g} {:.9g} {:.9g}", p.kind, p.position.x, p.position.y, p.position.z,
                            p.yaw);
    return text + "\n";
}

// Text that is empty or cut short gives none. That is how a play that threw is noticed, since Fork
// then sends nothing.
std::optional<PlanResult> DecodeResult(const std::string& text) {
    std::istringstream in(text);
    PlanResult r;
    int refused = 0;
    std::size_t placed = 0;
    if (!(in >> refused >> r.starsLow >> r.starsHigh >> r.reached >> r.dead >> r.total >> r.energyUsed >>
          r.frames >> placed))
        return std::nullopt;
    r.refused = refused != 0;
    // At most 64 poses are read, whatever count the text claims; the rest are left out of the
    // result.
    for (std::size_t i = 0; i < placed && i < 64; ++i) {
        PlacedPose p;
        if (!(in >> p.kind >> p.position.x >> p.position.y >> p.position.z >> p.yaw)) return std::nullopt;
        r.placed.push_back(p);
    }
    return r;
}

// Plays one plan on the level as loaded; stops once the stars are settled or cannot reach `wantStars`.
PlanResult PlayMoves(LevelSession& session, const std::string& moves, int wantStars) {
    const PlayOutcome outcome = session.Play(moves, "plan", [wantStars](const PlayTally& t) {
        if (t.refusals > 0) return true;
        if (!t.scriptDone || !t.runStarted || wantStars < 0) return false;
        const int low = StarsOf(t.reached, t.total);
        const int high = StarsOf(t.reached + t.left, t.total);
        return low == high || high < wantStars;
    });
    PlanResult r;
    static_cast<PlayRecord&>(r) = outcome;
    r.refused = outcome.refusals > 0;
    if (outcome.ended) {
        r.starsLow = r.starsHigh = outcome.stars;
    } else {
        const int left = std::max(0, r.total - r.reached - r.dead);
        r.starsLow = StarsOf(r.reached, r.total);
        r.starsHigh = StarsOf(r.reached + left, r.total);
    }
    return r;
}

// A header line, then for each kind one line with its number of spots, followed by that many spot
// lines. DecodeInfo reads the same order, so a field added here must be added there.
std::string EncodeInfo(const SolveLevelInfo& info) {
    std::string text = fmt::format("{} {} {}\n", info.energy, info.walkers, info.kinds.size());
    for (std::size_t k = 0; k < info.kinds.size(); ++k) {
        text += fmt::format("{} {} {} {}\n", info.kinds[k], info.costs[k], info.aimed[k] ? 1 : 0,
                            info.spots[k].size());
        for (const Spot& s : info.spots[k]) text += fmt::format("{} {} {}\n", s.gx, s.gz, s.yaws);
    }
    return text;
}

std::optional<SolveLevelInfo> DecodeInfo(const std::string& text) {
    std::istringstream in(text);
    SolveLevelInfo info;
    std::size_t kinds = 0;
    // More than 64 kinds makes the whole text invalid, where DecodeResult merely stops at 64
    // poses.
    if (!(in >> info.energy >> info.walkers >> kinds) || kinds > 64) return std::nullopt;
    for (std::size_t k = 0; k < kinds; ++k) {
        int kind = 0, cost = 0, aimed = 0;
        std::size_t spots = 0;
        if (!(in >> kind >> cost >> aimed >> spots)) return std::nullopt;
        info.kinds.push_back(kind);
        info.costs.push_back(cost);
        info.aimed.push_back(aimed != 0);
        // The spot list is added even when it stays empty, so one index serves the kinds, costs,
        // aimed flags and spots alike.
        info.spots.emplace_back();
        for (std::size_t i = 0; i < spots; ++i) {
            Spot s;
            if (!(in >> s.gx >> s.gz >> s.yaws)) return std::nullopt;
            info.spots.back().push_back(s);
        }
    }
    return info;
}

// The floor's extent seen from above: every box collider of the level on the "Floor" layer.
bool FloorBounds(glm::vec2& low, glm::vec2& high) {
    GameLevel* level = GameLevel::Instance();
    if (!level) return false;
    const int floorLayer = Platform::Layers::NameToLayer("Floor");
    bool any = false;
    // Climbs to the topmost parent first, so that floor colliders outside the level object's own
    // branch are found too.
    Platform::GameObject* root = &level->gameObject();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    for (Platform::BoxCollider* box : root->GetComponentsInChildren<Platform::BoxCollider>()) {
        if (box->gameObject().layer() != floorLayer) continue;
        const glm::vec3 half = box->size() * 0.5f;
        // The three bits of `corner` choose the sides: corner 5, binary 101, is +x, -y, +z. All
        // eight are taken through the transform, so a turned or scaled box still gives its full
        // extent in world X and Z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local = box->center() + glm::vec3(corner & 1 ? half.x : -half.x,
                                                              corner & 2 ? half.y : -half.y,
                                                              corner & 4 ? half.z : -half.z);
            const glm::vec3 world = box->transform().TransformPoint(local);
            if (!any) {
                // The first corner sets both ends. Starting from the caller's zeros would stretch
                // the bounds to the origin even when the floor lies far from it. Without any floor
                // collider the arguments are left untouched.
                low = high = glm::vec2(world.x, world.z);
                any = true;
            }
            low = glm::min(low, glm::vec2(world.x, world.z));
            high = glm::max(high, glm::vec2(world.x, world.z));
        }
    }
    return any;
}

// What the camera and the floor show at one grid point, the same for every kind: worked out once, when
// the first kind asks for it, since the rays and projections cost far more than a kind's own test.
struct GridPoint {
    bool known = false;
    /// The floor there is on the screen and the finger's ray through its pixel meets floor: `hit`.
    bool reachable = false;
    Platform::RaycastHit hit;
    bool yawsKnown = false;
    /// Bit k: the aiming touch towards 15 k degrees lands on the screen.
    std::uint32_t yaws = 0;
};

// Reads the level as loaded: its palette, budget and, for each kind, the grid spots its ghost accepts
// where a finger can put it (on the screen, seen by the camera). A spot under a button is left to the
// search to learn: asking the UI for every spot costs more than the quick refusal of the one plan.
SolveLevelInfo ProbeLevel() {
    SolveLevelInfo info;
    GameLevel* level = GameLevel::Instance();
    if (!level || !level->Placer()) throw Platform::FatalError("--solve: the level did not load");
    info.energy = level->EnergyNum();
    info.walkers = level->CharactersNum();
    glm::vec2 low(0.0f), high(0.0f);
    const bool hasFloor = FloorBounds(low, high);
    const int gx0 = static_cast<int>(std::ceil(low.x / kSolveGridStep));
    const int gx1 = static_cast<int>(std::floor(high.x / kSolveGridStep));
    const int gz0 = static_cast<int>(std::ceil(low.y / kSolveGridStep));
    const int gz1 = static_cast<int>(std::floor(high.y / kSolveGridStep));
    const int columns = hasFloor ? std::max(0, gz1 - gz0 + 1) : 0;
    std::vector<GridPoint> grid(hasFloor ? static_cast<std::size_t>(std::max(0, gx1 - gx0 + 1) * columns) : 0);
    InteractablePlacer* placer = level->Placer();
    // Nothing moves while the level is read: one view of the camera and the floor serves every spot.
    const FloorView view;
    Platform::Camera* camera = view.camera();
    const auto pointAt = [&](int gx, int gz) -> GridPoint& {
        GridPoint& point = grid[static_cast<std::size_t>((gx - gx0) * columns + (gz - gz0))];
        if (point.known) return point;
        point.known = true;
        const float x = static_cast<float>(gx) * kSolveGridStep;
        const float z = static_cast<float>(gz) * kSolveGridStep;
        glm::vec2 pixel;
        // The ghost follows the finger's ray as far as its own reach: the floor the view sees first, when
        // that is near enough (a ray's first hit is the same whatever its length beyond it).
        point.reachable = view.FloorPixel(x, z, pixel, &point.hit).empty() &&
                          point.hit.distance <= AInteractableBlueprint::kRayLength;
        return point;
    };
    const auto yawsAt = [&](int gx, int gz, GridPoint& point) {
        if (point.yawsKnown) return point.yaws;
        point.yawsKnown = true;
        const std::optional<glm::vec3> floor =
            view.FloorUnder(static_cast<float>(gx) * kSolveGridStep, static_cast<float>(gz) * kSolveGridStep);
        for (int step = 0; step < 24 && floor; ++step) {
            const float radians = glm::radians(15.0f * static_cast<float>(step));
            glm::vec2 aim;
            // As the `place` move aims: a touch 1.5 units that way.
            if (view.WorldPixel(*floor + glm::vec3(std::sin(radians), 0.0f, std::cos(radians)) * 1.5f, aim))
                point.yaws |= 1u << step;
        }
        return point.yaws;
    };
    for (InteractableType type : level->InteractableTypes()) {
        const int kind = static_cast<int>(type);
        if (std::find(info.kinds.begin(), info.kinds.end(), kind) != info.kinds.end()) continue;
        const InteractableData* data = GameSettings::Instance()->Interactables().Find(type);
        if (!data) continue;
        info.kinds.push_back(kind);
        info.costs.push_back(data->EnergyCost());
        info.aimed.push_back(IsAimed(kind));
        info.spots.emplace_back();
        if (!hasFloor || !camera) continue;
        placer->StartPlacing(type);
        AInteractableBlueprint* blueprint = placer->CurrentBlueprint();
        const auto* aimedBlueprint = dynamic_cast<const InteractableBlueprintPosRot*>(blueprint);
        const bool onWater = aimedBlueprint && aimedBlueprint->WaterPlaceable();
        for (int gx = gx0; gx <= gx1; ++gx) {
            for (int gz = gz0; gz <= gz1; ++gz) {
                GridPoint& point = pointAt(gx, gz);
                if (!point.reachable) continue;
                if (!blueprint || !blueprint->IsSpotAcceptable(point.hit, onWater)) continue;
                Spot spot{gx, gz, 1};
                if (IsAimed(kind)) {
                    spot.yaws = yawsAt(gx, gz, point);
                    if (spot.yaws == 0) continue;
                }
                info.spots.back().push_back(spot);
            }
        }
        placer->Cancel();
    }
    return info;
}

}  // namespace

// The plan as script text, one `place` line a piece and then the run. SolveCommand prints this
// same text, so a printed plan is the very script that was played.
std::string PlanMoves(const Plan& plan) {
    std::string text;
    for (const Placement& p : plan) {
        text += fmt::format("place {} {} {}", InteractableTypeName(static_cast<InteractableType>(p.kind)),
                            Coordinate(p.gx), Coordinate(p.gz));
        if (IsAimed(p.kind)) text += fmt::format(" {}", p.yaw);
        text += "\n";
    }
    return text + "wait 1\nrun\n";
}

// One play under way. `fd` is the read end of its pipe, and `text` gathers the output across calls
// of Next until the play ends.
struct PlanPlayer::Child {
    pid_t pid = -1;
    int fd = -1;
    long long id = 0;
    std::string text;
};

// At least one job: with none, Start would refuse each plan and nothing would be played. The
// session is loaded before the probe because the probe forks from the loaded level.
PlanPlayer::PlanPlayer(const fs::path& assets, std::uint32_t seed, int jobs) : _jobs(std::max(1, jobs)) {
    _session = std::make_unique<LevelSession>(assets, seed, /*quiet=*/true, /*prefsOnDisk=*/false);
    _info = Probe();
}

// Stops the plays nobody collected. Each is waited for after the kill, so that no ended process is
// left in the process table.
PlanPlayer::~PlanPlayer() {
    for (Child& c : _children) {
        ::kill(c.pid, SIGKILL);
        ::close(c.fd);
        ::waitpid(c.pid, nullptr, 0);
    }
}

// A play counts as running until Next has collected it, even if its process has already ended.
int PlanPlayer::Running() const {
    return static_cast<int>(_children.size());
}

namespace {

// Runs `body` in a process forked from this one and gives what it wrote; this process's level stays as
// it was. Empty when the child died without a word.
template <class Body>
std::pair<pid_t, int> Fork(Body body) {
    int fds[2];
    if (::pipe(fds) != 0) throw Platform::FatalError("--solve: cannot make a pipe");
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) throw Platform::FatalError("--solve: cannot fork a play");
    if (pid == 0) {
        // A play ends with the search: the search's handlers only set its flag.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        ::close(fds[0]);
        std::string text;
        try {
            text = body();
        } catch (...) {
            text.clear();
        }
        WriteAll(fds[1], text);
        // Nothing of the copy is torn down or flushed: it ends here.
        ::_exit(0);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

}  // namespace

SolveLevelInfo PlanPlayer::Probe() {
    auto [pid, fd] = Fork([] { return EncodeInfo(ProbeLevel()); });
    // Read to the end before waiting. A pipe holds a limited amount, so a child with many spots
    // would block in its write while this process waited for it to exit.
    const std::string text = ReadAll(fd);
    ::close(fd);
    ::waitpid(pid, nullptr, 0);
    const std::optional<SolveLevelInfo> info = DecodeInfo(text);
    if (!info) throw Platform::FatalError("--solve: reading the level's spots failed");
    return *info;
}

std::vector<std::pair<int, int>> PlanPlayer::EmptyRunTrail() {
    LevelSession* session = _session.get();
    auto [pid, fd] = Fork([session] {
        std::set<std::pair<int, int>> cells;
        const auto sample = [&cells](const PlayTally&) {
            GameLevel* level = GameLevel::Instance();
            Platform::Transform* parent = level ? level->CharactersParent() : nullptr;
            if (!parent) return false;
            for (Character* c : parent->gameObject().GetComponentsInChildren<Character>(true)) {
                const glm::vec3 p = c->transform().position();
                cells.insert({static_cast<int>(std::lround(p.x / kSolveGridStep)),
                              static_cast<int>(std::lround(p.z / kSolveGridStep))});
            }
            return false;
        };
        session->Play("wait 1\nrun\n", "empty run", sample);
        std::string text = fmt::format("{}\n", cells.size());
        for (const auto& [gx, gz] : cells) text += fmt::format("{} {}\n", gx, gz);
        return text;
    });
    const std::string text = ReadAll(fd);
    ::close(fd);
    ::waitpid(pid, nullptr, 0);
    std::istringstream in(text);
    std::size_t count = 0;
    if (!(in >> count)) throw Platform::FatalError("--solve: reading the walkers' way without a piece failed");
    std::vector<std::pair<int, int>> cells(count);
    for (auto& [gx, gz] : cells)
        if (!(in >> gx >> gz)) throw Platform::FatalError("--solve: reading the walkers' way without a piece failed");
    return cells;
}

bool PlanPlayer::Start(long long id, const Plan& plan, int wantStars) {
    return StartMoves(id, PlanMoves(plan), wantStars);
}

bool PlanPlayer::StartMoves(long long id, const std::string& moves, int wantStars) {
    if (Running() >= _jobs) return false;
    LevelSession* session = _session.get();
    auto [pid, fd] = Fork([&] { return EncodeResult(PlayMoves(*session, moves, wantStars)); });
    _children.push_back({pid, fd, id, {}});
    return true;
}

std::optional<std::pair<long long, PlanResult>> PlanPlayer::Next() {
    while (!_children.empty()) {
        std::vector<pollfd> fds;
        for (const Child& c : _children) fds.push_back({c.fd, POLLIN, 0});
        if (SolveStopRequested()) return std::nullopt;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw Platform::FatalError("--solve: waiting for the plays failed");
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = _children[i];
            char buffer[4096];
            const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                c.text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            // The play has ended: a child that died without a result counts as a refused plan.
            ::close(c.fd);
            ::waitpid(c.pid, nullptr, 0);
            PlanResult result;
            if (std::optional<PlanResult> decoded = DecodeResult(c.text))
                result = *decoded;
            else
                result.refused = true;
            const long long id = c.id;
            _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
            return std::make_pair(id, result);
        }
    }
    return std::nullopt;
}

std::vector<PlanResult> PlanPlayer::PlayAll(const std::vector<Plan>& plans, int wantStars) {
    return PlayAll(plans, std::vector<int>(plans.size(), wantStars));
}

std::vector<PlanResult> PlanPlayer::PlayAll(const std::vector<Plan>& plans,
                                            const std::vector<int>& wantStars) {
    std::vector<std::string> moves;
    moves.reserve(plans.size());
    for (const Plan& plan : plans) moves.push_back(PlanMoves(plan));
    return PlayAllMoves(moves, wantStars);
}

std::vector<PlanResult> PlanPlayer::PlayAllMoves(const std::vector<std::string>& moves,
                                                 const std::vector<int>& wantStars) {
    std::vector<PlanResult> results(moves.size());
    std::size_t next = 0, done = 0;
    while (done < moves.size()) {
        while (next < moves.size() && StartMoves(static_cast<long long>(next), moves[next], wantStars[next]))
            ++next;
        auto finished = Next();
        if (!finished) break;
        results[static_cast<std::size_t>(finished->first)] = finished->second;
        ++done;
    }
    return results;
}

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// One 64-bit name for a plan: the search keeps these, not the plans.
std::uint64_t PlanHash(const Plan& plan) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ plan.size();
    const auto mix = [&](std::uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
    };
    for (const Placement& p : plan) {
        mix(static_cast<std::uint32_t>(p.kind));
        mix(static_cast<std::uint32_t>(p.gx));
        mix(static_cast<std::uint32_t>(p.gz));
        mix(static_cast<std::uint32_t>(p.yaw));
    }
    return h;
}
}  // namespace

bool SolveStopRequested() {
    return g_stopSignal != 0;
}

int SolveStopSignal() {
    return g_stopSignal;
}

void CatchSolveStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the wait for a play wakes up to see the flag
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void PlayedPlans::Grow() {
    std::vector<std::uint64_t> old = std::move(_slots);
    _slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
    _count = 0;
    for (std::uint64_t entry : old)
        if (entry) Put(entry);
}

std::size_t PlayedPlans::Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key >> 1) * 0x9e3779b97f4a7c15ull >> 20) & (_slots.size() - 1);
}

void PlayedPlans::Put(std::uint64_t entry) {
    std::size_t i = Slot(entry);
    for (std::size_t probe = 0; probe < kProbes; ++probe, i = (i + 1) & (_slots.size() - 1)) {
        if (_slots[i] == 0) ++_count;
        if (_slots[i] == 0 || (_slots[i] >> 1) == (entry >> 1)) {
            _slots[i] = entry;
            return;
        }
    }
    // Full around its place: the entry takes the first slot's place, and that plan may be played again.
    _slots[Slot(entry)] = entry;
}

std::uint64_t PlayedPlans::Key(const Plan& plan) {
    std::uint64_t key = PlanHash(plan) & ~1ull;
    return key ? key : 2;
}

bool PlayedPlans::Contains(const Plan& plan) const {
    return Find(Key(plan)) != nullptr;
}

const std::uint64_t* PlayedPlans::Find(std::uint64_t key) const {
    if (_slots.empty()) return nullptr;
    std::size_t i = Slot(key);
    for (std::size_t probe = 0; probe < kProbes; ++probe, i = (i + 1) & (_slots.size() - 1)) {
        if (_slots[i] == 0) return nullptr;
        if ((_slots[i] >> 1) == (key >> 1)) return &_slots[i];
    }
    return nullptr;
}

void PlayedPlans::Insert(const Plan& plan, bool threeStars) {
    if (_slots.empty() || (_count + 1) * 2 > _slots.size()) {
        if (_slots.size() < kMaxSlots) Grow();
    }
    Put(Key(plan) | (threeStars ? 1u : 0u));
}

bool PlayedPlans::ThreeStars(const Plan& plan) const {
    const std::uint64_t* entry = Find(Key(plan));
    return entry && (*entry & 1u);
}

// The core count is 0 when the system cannot tell, which the clamp turns into 1; 32 cores give 8.
int DefaultSolveJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

namespace {

// The search: proposes plans, learns from their results, keeps the cheapest for each star count.
class Search {
public:
    Search(const SolveLevelInfo& info, std::uint32_t seed) : _info(info), _random(seed) {
        for (std::size_t k = 0; k < info.kinds.size(); ++k)
            for (std::size_t s = 0; s < info.spots[k].size(); ++s)
                for (int step = 0; step < 24; ++step)
                    if (info.spots[k][s].yaws & (1u << step)) {
                        // Lists each single-piece plan once: an aimed spot with bits 0 and 6 set
                        // gives two, at yaws 0 and 90. A piece that is not aimed has no yaw to
                        // vary, so it is listed once a spot.
                        _singles.push_back({info.kinds[k], info.spots[k][s].gx, info.spots[k][s].gz,
                                            info.aimed[k] ? 15 * step : 0});
                        if (!info.aimed[k]) break;
                    }
        // Shuffled so that a search cut short has tried spots from all over the floor; the order
        // follows from the seed.
        std::shuffle(_singles.begin(), _singles.end(), _random);
    }

    struct Proposal {
        Plan plan;
        int wantStars = 3;
        bool uniform = false;
    };

    /// The next plan worth playing, or nullopt when nothing new is left to try.
    std::optional<Proposal> Next() {
        for (int attempt = 0; attempt < 400; ++attempt) {
            ++_proposed;
            Proposal p;
            // Every third plan is drawn uniformly, for the difficulty figure, until there are enough.
            const bool uniformTurn = _uniformPlayed + _uniformRunning < kUniformWanted && _proposed % 3 == 0;
            if (uniformTurn) {
                p.plan = Uniform();
                p.uniform = true;
            } else if (_nextSingle < _singles.size() && (_population.empty() || _proposed % 2 == 0)) {
                p.plan = {_singles[_nextSingle++]};
            } else if (!_population.empty()) {
                p.plan = Bred();
            } else if (_nextSingle < _singles.size()) {
                p.plan = {_singles[_nextSingle++]};
            } else {
                p.plan = Uniform();
            }
            std::sort(p.plan.begin(), p.plan.end());
            if (p.plan.empty() || Cost(p.plan) > _info.energy) continue;
            if (p.plan.size() > 1 && std::any_of(p.plan.begin(), p.plan.end(),
                                                 [&](const Placement& x) { return _badPieces.count(x) > 0; }))
                continue;
            const std::optional<int> want = WantedStars(Cost(p.plan));
            const bool seen = _seen.Contains(p.plan);
            if (!p.uniform && (!want || seen)) continue;
            // A uniform draw plays even when played before: the figure counts draws, not distinct plans.
            if (p.uniform && seen) {
                CountUniform(_seen.ThreeStars(p.plan));
                continue;
            }
            p.wantStars = p.uniform ? std::min(3, want.value_or(3)) : *want;
            _seen.Insert(p.plan, false);
            if (p.uniform) ++_uniformRunning;
            return p;
        }
        return std::nullopt;
    }

    void Learn(const Proposal& p, const PlanResult& r) {
        if (p.uniform) --_uniformRunning;
        const bool three = !r.refused && r.starsLow >= 3;
        _seen.Insert(p.plan, three);
        if (p.uniform) CountUniform(three);
        _report.trail = (_report.trail ^ PlayedPlans::Key(p.plan)) * 0x100000001b3ull;
        // A lone piece refused is a spot the game refuses (under a button, its aim off the floor): never
        // drawn again.
        if (r.refused && p.plan.size() == 1) _badPieces.insert(p.plan.front());
        if (r.refused) return;
        const int cost = Cost(p.plan);
        for (int s = 1; s <= 3; ++s) {
            if (r.starsLow < s) continue;
            auto& best = _report.best[s - 1];
            if (!best || cost < best->cost || (cost == best->cost && p.plan.size() < best->plan.size()))
                best = SolvedPlan{p.plan, cost, r};
        }
        if (p.plan.size() == 1 && r.starsLow > _report.bestSinglePieceStars) {
            _report.bestSinglePieceStars = r.starsLow;
            _report.bestSinglePiece = SolvedPlan{p.plan, cost, r};
        }
        // Walkers saved: stars first, then the share of the counted walkers that reached the finish.
        const int counted = std::max(1, r.reached + r.dead);
        const double score = r.starsLow * 100.0 + 50.0 * r.reached / counted - 0.01 * cost;
        _population.push_back({score, p.plan});
        std::sort(_population.begin(), _population.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        if (_population.size() > kPopulation) _population.resize(kPopulation);
    }

    SolveReport& Report() { return _report; }

private:
    static constexpr int kUniformWanted = 400;
    static constexpr std::size_t kPopulation = 24;

    int Cost(const Plan& plan) const {
        int cost = 0;
        for (const Placement& p : plan) cost += _info.costs[KindIndex(p.kind)];
        return cost;
    }
    // The kind must be in the palette. An unknown one would give the size of the list, an index
    // past its end.
    std::size_t KindIndex(int kind) const {
        return static_cast<std::size_t>(std::find(_info.kinds.begin(), _info.kinds.end(), kind) -
                                        _info.kinds.begin());
    }

    // The fewest stars a plan of this cost could still improve the record of; none when it cannot.
    std::optional<int> WantedStars(int cost) const {
        // With records of 10 for one star, 20 for two and none for three, a plan of cost 15 has to
        // earn two stars and one of cost 20 has to earn three.
        for (int s = 1; s <= 3; ++s) {
            const auto& best = _report.best[s - 1];
            if (!best || cost < best->cost) return s;
        }
        return std::nullopt;
    }

    void CountUniform(bool threeStars) {
        ++_uniformPlayed;
        ++_report.uniformPlans;
        if (threeStars) ++_report.uniformThreeStars;
    }

    // Gives 0 to n - 1. `n` must be at least 1, so callers check for empty lists first.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }

    // Tries again when the draw is a piece known to be refused. After eight such draws it gives
    // none, so a kind with nothing but bad spots cannot hold up the search.
    std::optional<Placement> RandomPiece(int kindIndex) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::optional<Placement> piece = AnyPiece(kindIndex);
            if (!piece || !_badPieces.count(*piece)) return piece;
        }
        return std::nullopt;
    }

    std::optional<Placement> AnyPiece(int kindIndex) {
        const auto& spots = _info.spots[static_cast<std::size_t>(kindIndex)];
        if (spots.empty()) return std::nullopt;
        const Spot& spot = spots[static_cast<std::size_t>(Pick(static_cast<int>(spots.size())))];
        int yaw = 0;
        if (_info.aimed[static_cast<std::size_t>(kindIndex)]) {
            std::vector<int> steps;
            // Draws among the set bits only, so the yaw is one the probe found an aim for: bits 0,
            // 1 and 6 offer 0, 15 and 90 degrees.
            for (int step = 0; step < 24; ++step)
                if (spot.yaws & (1u << step)) steps.push_back(step);
            yaw = 15 * steps[static_cast<std::size_t>(Pick(static_cast<int>(steps.size())))];
        }
        return Placement{_info.kinds[static_cast<std::size_t>(kindIndex)], spot.gx, spot.gz, yaw};
    }

    // A player's plan drawn at random: kinds drawn evenly among those still affordable, each on an even
    // draw of its accepted spots and yaws, until nothing more is affordable.
    Plan Uniform() {
        Plan plan;
        int left = _info.energy;
        for (int guard = 0; guard < 64; ++guard) {
            std::vector<int> affordable;
            // Kinds that cost nothing are left out, since they would stay affordable for ever.
            // With 50 energy and costs of 20 and 30, drawing the 30 leaves only the 20, and after
            // that nothing.
            for (std::size_t k = 0; k < _info.kinds.size(); ++k)
                if (_info.costs[k] <= left && _info.costs[k] > 0 && !_info.spots[k].empty())
                    affordable.push_back(static_cast<int>(k));
            if (affordable.empty()) break;
            const int k = affordable[static_cast<std::size_t>(Pick(static_cast<int>(affordable.size())))];
            if (auto piece = RandomPiece(k)) plan.push_back(*piece);
            // Paid for even when no piece was found, so each round brings the budget closer to its
            // end.
            left -= _info.costs[static_cast<std::size_t>(k)];
        }
        return plan;
    }

    // A child of the best plans so far: a piece nudged, turned, swapped, added or dropped, or two plans
    // joined.
    Plan Bred() {
        const int n = static_cast<int>(_population.size());
        // Biased to the front: the better half is picked most.
        const int a = std::min(Pick(n), Pick(n));
        Plan plan = _population[static_cast<std::size_t>(a)].second;
        const int move = Pick(7);
        if (move <= 1 && !plan.empty()) {
            Placement& p = plan[static_cast<std::size_t>(Pick(static_cast<int>(plan.size())))];
            // Moves by up to two grid steps each way on both axes. If the new place is not an
            // accepted spot for this kind the plan stays as it was, and Next drops it as already
            // seen.
            const int gx = p.gx + Pick(5) - 2, gz = p.gz + Pick(5) - 2;
            const auto& spots = _info.spots[KindIndex(p.kind)];
            for (const Spot& s : spots)
                if (s.gx == gx && s.gz == gz) {
                    p.gx = gx;
                    p.gz = gz;
                    if (!(s.yaws & (1u << (p.yaw / 15)))) p.yaw = 0;
                    break;
                }
        } else if (move == 2 && !plan.empty()) {
            Placement& p = plan[static_cast<std::size_t>(Pick(static_cast<int>(plan.size())))];
            // 345 is a turn of -15 that keeps the sum from going negative: 0 becomes 345, and 345
            // plus 15 comes back to 0.
            if (IsAimed(p.kind)) p.yaw = (p.yaw + (Pick(2) ? 15 : 345)) % 360;
        } else if (move == 3 && !plan.empty()) {
            if (auto piece = RandomPiece(Pick(static_cast<int>(_info.kinds.size()))))
                plan[static_cast<std::size_t>(Pick(static_cast<int>(plan.size())))] = *piece;
        } else if (move == 4) {
            if (auto piece = RandomPiece(Pick(static_cast<int>(_info.kinds.size())))) plan.push_back(*piece);
        } else if (move == 5 && plan.size() > 1) {
            plan.erase(plan.begin() + Pick(static_cast<int>(plan.size())));
        } else {
            // Also reached when the move drawn does not fit the plan, such as dropping a piece
            // from a plan that has only one.
            const Plan& other = _population[static_cast<std::size_t>(Pick(n))].second;
            for (const Placement& p : other)
                if (std::find(plan.begin(), plan.end(), p) == plan.end()) plan.push_back(p);
            while (Cost(plan) > _info.energy && plan.size() > 1) plan.erase(plan.begin() + Pick(static_cast<int>(plan.size())));
        }
        return plan;
    }

    const SolveLevelInfo& _info;
    std::mt19937 _random;
    std::vector<Placement> _singles;
    std::size_t _nextSingle = 0;
    PlayedPlans _seen;
    std::set<Placement> _badPieces;
    std::vector<std::pair<double, Plan>> _population;
    long long _proposed = 0;
    int _uniformPlayed = 0;
    // Uniform plans handed out but not yet learned from. Next adds them to those played, so that
    // parallel jobs do not overshoot the wanted number.
    int _uniformRunning = 0;
    SolveReport _report;
};

}  // namespace

SolveReport Solve(const fs::path& assets, const SolveOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    PlanPlayer player(assets, options.seed, options.jobs);
    // The search gets its whole time once the level is loaded and read; the rate counts both.
    const double searchStart = elapsed();
    Search search(player.Info(), options.seed);
    long long started = 0;
    bool exhausted = false;
    const auto mayStart = [&] {
        if (SolveStopRequested()) return false;
        if (options.maxPlans > 0 && started >= options.maxPlans) return false;
        return options.maxPlans > 0 ? true : elapsed() - searchStart < options.seconds;
    };
    // Plan k is proposed from what the plans before k - kSolveLag taught, learnt in the order proposed,
    // whichever play ended first: so a seed gives one search on any number of jobs, and up to kSolveLag
    // plays keep the jobs busy meanwhile.
    std::map<long long, Search::Proposal> proposed;  // started, not yet learnt from
    std::map<long long, PlanResult> ended;           // ended, not yet learnt from
    long long learnt = 0;
    const auto learnUpTo = [&](long long upTo) {
        while (learnt < upTo) {
            auto result = ended.find(learnt);
            if (result == ended.end()) return false;
            search.Learn(proposed.at(learnt), result->second);
            proposed.erase(learnt);
            ended.erase(result);
            ++learnt;
        }
        return true;
    };
    bool drain = false;  // nothing is proposed until every plan started has been learnt from
    for (;;) {
        if (drain && learnUpTo(started)) drain = false;
        while (!exhausted && !drain && player.Running() < player.Jobs() && mayStart() &&
               learnUpTo(started - static_cast<long long>(kSolveLag))) {
            std::optional<Search::Proposal> p = search.Next();
            if (!p) {
                // What is still being played may open new plans: learn it all, then try once more.
                if (learnt < started) {
                    drain = true;
                } else {
                    exhausted = true;
                }
                break;
            }
            player.Start(started, p->plan, p->wantStars);
            proposed.emplace(started++, std::move(*p));
        }
        if (player.Running() == 0) {
            if (drain) continue;  // every play has ended: learn them all at the top
            break;
        }
        auto finished = player.Next();
        if (!finished) break;
        ended.emplace(finished->first, std::move(finished->second));
    }
    if (!SolveStopRequested()) learnUpTo(started);
    SolveReport report = search.Report();
    report.stopSignal = SolveStopSignal();
    if (report.stopSignal) return report;
    report.seconds = elapsed();
    report.plans = started;
    report.jobs = player.Jobs();
    report.exhausted = exhausted;
    report.info = player.Info();
    // The plans shown are played to their end, so their tally is the whole run's; often one plan is the
    // cheapest for every star count, and it is played once.
    std::vector<Plan> shown;
    for (const auto& best : report.best)
        if (best && std::find(shown.begin(), shown.end(), best->plan) == shown.end()) shown.push_back(best->plan);
    const std::vector<PlanResult> full = player.PlayAll(shown, -1);
    for (auto& best : report.best)
        if (best)
            best->result = full[static_cast<std::size_t>(std::find(shown.begin(), shown.end(), best->plan) -
                                                         shown.begin())];
    return report;
}

namespace {

std::string KindList(const SolveLevelInfo& info) {
    std::string text;
    for (std::size_t k = 0; k < info.kinds.size(); ++k) {
        if (!text.empty()) text += ", ";
        text += fmt::format("{} ({} energy, {} spots)", InteractableTypeName(static_cast<InteractableType>(info.kinds[k])),
                            info.costs[k], info.spots[k].size());
    }
    return text;
}

}  // namespace

int SolveCommand(const CommandLine& cl) {
    const fs::path assets = cl.assets.value_or(WALKERS_DEFAULT_ASSETS);
    const std::string& name = *cl.solve;
    // A listed level by its name ("Level 1"), else a level file under levels/ ("Level1").
    std::string file;
    const Platform::Json settings = Platform::ReadJsonFile(assets / "HC_Settings" / "GameplaySettings.json");
    if (settings.contains("levels") && settings["levels"].contains(name)) file = settings["levels"][name].get<std::string>();
    if (file.empty()) {
        if (!IsLevelName(name) || !fs::is_regular_file(assets / "levels" / (name + ".json"))) {
            std::fprintf(stderr, "walkers: --solve: no level '%s' (a listed name or levels/NAME.json)\n",
                         name.c_str());
            return 1;
        }
        file = "levels/" + name + ".json";
    }
    // Stopped by a signal, the search ends its plays and its scratch folder goes; one that was killed
    // outright leaves its folder to the next run, which removes the folders of processes that are gone.
    CatchSolveStopSignals();
    ScratchDir scratch("walkers-solve");
    MakeSingleLevelAssets(assets, name, file, scratch.path());
    SolveOptions options;
    options.seconds = cl.seconds.value_or(20.0);
    options.maxPlans = cl.plans.value_or(0);
    options.jobs = cl.jobs.value_or(DefaultSolveJobs());
    options.seed = cl.seed.value_or(1);
    const SolveReport r = Solve(scratch.path(), options);
    if (r.stopSignal) {
        std::fprintf(stderr, "walkers: --solve: stopped by signal %d after %lld plans\n", r.stopSignal,
                     r.plans);
        return 128 + r.stopSignal;
    }
    std::printf("%s: energy %d, %d walkers, palette %s\n", name.c_str(), r.info.energy, r.info.walkers,
                KindList(r.info).c_str());
    for (int s = 1; s <= 3; ++s) {
        const auto& best = r.best[s - 1];
        if (!best) {
            std::printf("# %s: no plan found for %d star%s\n\n", name.c_str(), s, s > 1 ? "s" : "");
            continue;
        }
        std::printf("# %s: cheapest plan found for %d star%s: %d stars, energy %d of %d, %d/%d/%d "
                    "reached/dead/total\n# needs %d\n%s\n",
                    name.c_str(), s, s > 1 ? "s" : "", best->result.starsLow, best->cost, r.info.energy,
                    best->result.reached, best->result.dead, best->result.total, s, PlanMoves(best->plan).c_str());
    }
    std::printf("%s: difficulty %.3f (%d of %d plans drawn uniformly within the budget earn three stars)%s\n",
                name.c_str(), r.Difficulty(), r.uniformThreeStars, r.uniformPlans,
                r.exhausted ? "; every plan worth trying was played" : "");
    std::printf("solve %s: %lld plans in %.1f s, %.1f plans/s on %d jobs\n", name.c_str(), r.plans, r.seconds,
                r.seconds > 0 ? static_cast<double>(r.plans) / r.seconds : 0.0, r.jobs);
    return 0;
}

}  // namespace Walkers
