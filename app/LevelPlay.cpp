#include "LevelPlay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <system_error>
#include <vector>

#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "AudioBackend.h"
#include "CommandLine.h"
#include "GameTypes.h"
#include "LevelVerdicts.h"
#include "PlayCommands.h"
#include "Solver.h"
#include "core/Consent.h"
#include "interactables/AInteractable.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/FatalError.h"
#include "platform/data/Json.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Random.h"
#include "platform/loop/Script.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/UiScriptCommands.h"
#include "progression/Level.h"
#include "ui/UILevelRoot.h"

#ifndef WALKERS_DEFAULT_ASSETS
// Used when the build defines no folder; being relative, it is looked up from the working
// directory.
#define WALKERS_DEFAULT_ASSETS "assets"
#endif

namespace Walkers {

namespace fs = std::filesystem;
using namespace Hypercasual::Template::GameplaySystem;

namespace {
// A run killed outright (SIGKILL, a crash) cannot remove its folder; the folder's name carries its process
// id, so a later run removes the folders of processes that are gone.
void RemoveFoldersOfEndedRuns(const fs::path& parent, const std::string& prefix) {
    const std::string start = prefix + "-";
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(start)) continue;
        const char* digits = name.c_str() + start.size();
        char* after = nullptr;
        const long pid = std::strtol(digits, &after, 10);
        if (pid <= 0 || after == digits || *after != '-') continue;
        std::error_code kind;
        if (!it->is_directory(kind) || it->is_symlink(kind)) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::error_code removed;
            fs::remove_all(it->path(), removed);
        }
    }
}
}  // namespace

ScratchDir::ScratchDir(const std::string& prefix) {
    const fs::path parent = fs::temp_directory_path();
    RemoveFoldersOfEndedRuns(parent, prefix);
    std::string pattern = (parent / (prefix + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw Platform::FatalError("cannot make a scratch folder in " + pattern);
    _path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor; a
    // folder that cannot be removed is left behind.
    fs::remove_all(_path, ec);
}

// A name stays inside levels/: no absolute path, no "..", no empty folder, only plain characters.
bool IsLevelName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // With no further '/', find gives npos and min turns it into the name's end. "a/b" yields
        // "a" and then "b", after which start is 4, past the size of 3, and the loop ends. "a//b"
        // yields an empty part and is refused.
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-' || c == '.';
            if (!plain) return false;
        }
        start = end + 1;
    }
    return true;
}

void MakeSingleLevelAssets(const fs::path& assets, const std::string& levelName, const std::string& levelFile,
                           const fs::path& scratch) {
    // Copied, not linked: the game follows no link out of its assets folder. The folder is small. Only what
    // the game would load is copied, so the copy plays what the game plays.
    const fs::path root = fs::absolute(assets);
    Platform::AssetDatabase::CopyFolder(root, scratch);
    fs::remove(scratch / "HC_Settings" / "GameplaySettings.json");
    Platform::Json settings = Platform::ReadJsonFile(root / "HC_Settings" / "GameplaySettings.json");
    settings["levels"] = Platform::Json::object();
    settings["levels"][levelName] = levelFile;
    settings["levelsRepeatableIndex"] = 0;
    std::ofstream(scratch / "HC_Settings" / "GameplaySettings.json") << settings.dump(1);
}

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// A level that has not ended after three minutes of play never will (walkers pacing between walls).
constexpr double kMaxGameSeconds = 180.0;

}  // namespace

// What a session owns, kept on the heap so that the lambdas and the engine can hold its address.
// Member order matters: play is built from script, and engine comes last so that it is destroyed
// before the input source and log sink it uses.
struct LevelSession::Parts {
    Platform::Script script;
    PlayCommands play{script};
    ScratchDir data{"walkers-check-data"};
    bool quiet = false;
    int refusalsSeen = 0;
    std::string source;
    std::optional<Platform::Engine> engine;
};

// Order counts here: the random generator is seeded before the engine exists, the game's types are
// registered before the scene that needs them loads, and preferences are open before the consent
// answer is set. Preferences on disk go to the session's own scratch folder.
LevelSession::LevelSession(const fs::path& assets, std::uint32_t seed, bool quiet, bool prefsOnDisk)
    : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    Platform::Random::InitState(seed);
    p.quiet = quiet;
    p.play.Register();
    Platform::RegisterTouchScriptCommands(p.script);
    Platform::RegisterUiScriptCommands(p.script);
    // The capture is by reference, so the message carries the source name Play sets later.
    p.play.onRefused = [&p](const std::string& move) {
        if (!p.quiet) std::fprintf(stderr, "%s: %s: refused\n", p.source.c_str(), move.c_str());
    };
    // The game's own lines would bury the report; errors still reach standard error.
    p.engine.emplace(Platform::EngineOptions{
        .assetsRoot = assets, .logSink = [&p](Platform::Log::Level level, std::string_view line) {
            // A string_view need not end in a NUL, so the length is passed as the precision.
            if (level == Platform::Log::Level::Error && !p.quiet)
                std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }});
    Platform::Engine& engine = *p.engine;
    Hypercasual::Template::RegisterGameTypes(engine.types());
    ChooseAudioMixer(engine, true);
    if (prefsOnDisk)
        Platform::PlayerPrefs::Open(p.data.path());
    else
        Platform::PlayerPrefs::OpenInMemory();
    // The checker has answered the consent panel (no, so no advert covers the level) and presses the start
    // screen's button, as a player does before the first move; a solution holds only the level's moves.
    Hypercasual::Template::Consent::Set(Hypercasual::Template::Consent::kDeclined);
    engine.SetInputSource(&p.play);
    engine.LoadSceneNow(0);
    // One frame runs before the level is looked up, giving the loaded scene a chance to set itself
    // up. If there is no level, or it is already past its start screen, no button is pressed.
    engine.Frame(kFrameTime);
    if (Level* level = GameLevel::Instance() ? GameLevel::Instance()->GetLevel() : nullptr) {
        if (auto* root = Hypercasual::Template::UI::UILevelRoot::Of(level); root && level->LevelState() == LevelState::PreStarted)
            root->StartButtonPressed();
    }
}

// Preferences close after Shutdown, so code that runs during it still finds them open. The engine
// goes next, while the Parts it points into are alive; the scratch folder is removed last, with
// the Parts.
LevelSession::~LevelSession() {
    if (_parts->engine) _parts->engine->Shutdown();
    Platform::PlayerPrefs::Close();
    _parts->engine.reset();
}

namespace {

// Reads the poses from the scene, not from the script, so a refused placement does not appear.
// Destroyed objects can still be listed and are skipped, as are those of no kind.
std::vector<PlacedPose> PlacedNow() {
    std::vector<PlacedPose> placed;
    GameLevel* level = GameLevel::Instance();
    InteractablePlacer* placer = level ? level->Placer() : nullptr;
    if (!placer) return placed;
    for (AInteractable* a : placer->gameObject().GetComponentsInChildren<AInteractable>(true)) {
        if (a->gameObject().IsDestroyed()) continue;
        const InteractableType kind = KindOf(a);
        if (kind == InteractableType::None) continue;
        placed.push_back({static_cast<int>(kind), a->transform().position(), a->transform().eulerAngles().y});
    }
    return placed;
}

}  // namespace

PlayOutcome LevelSession::Play(const std::string& scriptText, const std::string& source,
                               const std::function<bool(const PlayTally&)>& stop) {
    Parts& p = *_parts;
    p.source = source;
    p.script.LoadText(scriptText, source);
    Platform::Engine& engine = *p.engine;
    PlayOutcome outcome;
    bool scriptDone = false;
    const auto start = std::chrono::steady_clock::now();
    const int maxFrames = static_cast<int>(std::ceil(kMaxGameSeconds / _frameTime));
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (!scriptDone && p.script.Prepare() == Platform::Script::Step::Stop) {
            scriptDone = true;
            outcome.placed = PlacedNow();
            if (GameLevel* level = GameLevel::Instance(); level && level->GetEnergyController())
                outcome.energyUsed = level->EnergyNum() - level->GetEnergyController()->Energy();
        }
        engine.Advance(_frameTime);
        outcome.frames = frame + 1;
        GameLevel* level = GameLevel::Instance();
        if (!level) continue;
        if (const LevelStatusController* tally = level->StatusController()) {
            outcome.reached = tally->ReachedNum();
            outcome.dead = tally->DeadNum();
            outcome.total = tally->CharactersNum();
        }
        if (level->GetLevel() && level->GetLevel()->LevelState() == LevelState::End) {
            outcome.ended = true;
            if (level->StatusController()) outcome.stars = level->StatusController()->Stars();
            break;
        }
        if (stop && level->StatusController()) {
            const LevelStatusController* tally = level->StatusController();
            if (stop({tally->ReachedNum(), tally->DeadNum(), tally->LeftNum(), tally->CharactersNum(),
                      level->IsRunStarted(), p.play.refusals, scriptDone}))
                break;
        }
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.refusals = p.play.refusals;
    return outcome;
}

PlayOutcome PlayLevel(const fs::path& assets, const std::string& scriptText, const std::string& source) {
    LevelSession session(assets, 1);
    return session.Play(scriptText, source);
}

fs::path SolutionPath(const fs::path& assets, const std::string& levelFile) {
    // stem() drops both the folder and the extension, so level files of the same name in different
    // folders share one solution.
    return assets / "levels" / "solutions" / (fs::path(levelFile).stem().string() + ".txt");
}

namespace {

// The stars a solution is meant to earn: its "# needs K" line.
int NeededStars(const std::string& solution) {
    // Compiled once and matched line by line; the first match wins. "# needs 2" gives 2, while "#
    // needs 25" does not match, since \b demands that the number end after one digit. Without a
    // valid line the solution must earn all 3 stars.
    static const std::regex kNeeds(R"(^\s*#\s*needs\s+([0-3])\b)");
    std::istringstream in(solution);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, kNeeds)) return std::stoi(m[1]);
    }
    return 3;
}

}  // namespace

namespace {

// What the check of one level found: its report line, whether it falls short or is flagged, and the
// verdicts it measured afresh for the record.
struct LevelCheck {
    std::string line;
    bool shortfall = false;
    bool flagged = false;
    std::optional<LevelVerdict> measured;
};

struct CheckOptions {
    fs::path assets;
    double solveSeconds = 3.0;
    long long plans = 0;
    std::uint32_t seed = 1;
    /// The record of verdicts, when the assets keep one (or a refresh is to make one).
    std::optional<std::map<std::string, LevelVerdict>> record;
    bool refresh = false;
    /// Plays side by side within one level's expensive checks (a refresh runs one level at a time on all
    /// its jobs: the pieces alone outweigh the rest of a check many times over).
    int playJobs = 1;
};

// The solver's plans for a refresh without --plans: enough for its full sample of uniform draws.
constexpr long long kRefreshPlans = 1200;

// The expensive checks: every piece alone, the tolerance around the solution, and the solver's search.
LevelVerdict MeasureVerdict(const CheckOptions& o, const fs::path& scratch, const std::string& solution,
                            const std::string& source, int solutionEnergy, const std::string& fingerprint) {
    LevelVerdict v;
    v.fingerprint = fingerprint;
    const std::vector<ReferencePiece> reference = ReferencePieces(solution, source);
    v.referencePieces = static_cast<int>(reference.size());
    {
        PlanPlayer player(scratch, o.seed, o.playJobs);
        v.onePiece = PlayEveryPiece(player);
        v.tolerance = MeasureTolerance(player, reference);
    }
    SolveOptions options;
    options.seconds = o.solveSeconds > 0.0 ? o.solveSeconds : 3.0;
    options.maxPlans = o.plans > 0 ? o.plans : kRefreshPlans;
    // The same seed and count of plans give the same search on any number of jobs.
    options.jobs = o.playJobs;
    options.seed = o.seed;
    const SolveReport r = Solve(scratch, options);
    v.uniformThreeStars = r.uniformThreeStars;
    v.uniformPlans = r.uniformPlans;
    if (const auto& three = r.best[2]; three && three->cost < solutionEnergy) {
        const std::string moves = PlanMoves(three->plan);
        v.cheaperEnergy = three->cost;
        v.cheaperMove = moves.substr(0, moves.find('\n'));
    }
    // Every piece alone was played: a cheaper lone piece the search missed is a shortcut all the same.
    if (!v.onePiece.cheapestWinMove.empty() && v.onePiece.cheapestWinEnergy < solutionEnergy &&
        (!v.cheaperEnergy || v.onePiece.cheapestWinEnergy < *v.cheaperEnergy)) {
        v.cheaperEnergy = v.onePiece.cheapestWinEnergy;
        v.cheaperMove = v.onePiece.cheapestWinMove;
    }
    return v;
}

// Plays one listed level with its solution and with nothing placed, then lets the solver rate it on one
// job, so that a check of many levels side by side searches each one as a check of one at a time does.
LevelCheck CheckLevel(const CheckOptions& o, const std::string& name, const std::string& file) {
    const fs::path solutionPath = o.assets / "levels" / "solutions" / (fs::path(file).stem().string() + ".txt");
    std::ifstream in(solutionPath);
    std::stringstream solution;
    solution << in.rdbuf();
    if (!in) return {fmt::format("{}: no solution at {}", name, solutionPath.string()), true, false, std::nullopt};
    const int needs = NeededStars(solution.str());
    ScratchDir scratch("walkers-check");
    MakeSingleLevelAssets(o.assets, name, file, scratch.path());
    const PlayOutcome solved = PlayLevel(scratch.path(), solution.str(), solutionPath.string());
    const PlayOutcome idle = PlayLevel(scratch.path(), "run\n", name + " (no placement)");
    LevelCheck check;
    check.line = fmt::format(
        "{}: solution {} stars (needs {}), energy {}, {}/{}/{} reached/dead/total, no placement {} stars", name,
        solved.stars, needs, solved.energyUsed, solved.reached, solved.dead, solved.total, idle.stars);
    const bool keepsRecord = o.record.has_value() || o.refresh;
    if (keepsRecord && (o.solveSeconds > 0.0 || o.refresh)) {
        const std::string fingerprint = LevelFingerprint(o.assets, file);
        const LevelVerdict* kept = nullptr;
        const LevelVerdict* before = nullptr;
        if (o.record)
            if (auto it = o.record->find(name); it != o.record->end()) {
                before = &it->second;
                if (it->second.fingerprint == fingerprint) kept = &it->second;
            }
        if (kept || o.refresh) {
            LevelVerdict v = kept ? *kept
                                  : MeasureVerdict(o, scratch.path(), solution.str(), solutionPath.string(),
                                                   solved.energyUsed, fingerprint);
            // The floor and its reason are authored: a measurement keeps them.
            if (!kept && before) {
                v.floor = before->floor;
                v.why = before->why;
            }
            // Cut, not rounded, to two places: a level below its floor never reads as at it.
            check.line += fmt::format(", difficulty {:.3f} ({} of {} plans), tolerance {:.2f}", v.Difficulty(),
                                      v.uniformThreeStars, v.uniformPlans,
                                      std::floor(v.tolerance.Share() * 100.0 + 1e-9) / 100.0);
            if (v.cheaperEnergy && solved.stars >= 3) {
                check.line += fmt::format(", shortcut: 3 stars for energy {}: {}", *v.cheaperEnergy, v.cheaperMove);
                check.flagged = true;
            }
            if (v.OnePieceShortcut()) {
                check.line += fmt::format(", one piece wins ({} stars): {}", v.onePiece.bestStars, v.onePiece.bestMove);
                check.flagged = true;
            }
            if (v.tolerance.Share() < v.Floor()) {
                check.line += fmt::format(", tolerance below {:.2f}", v.Floor());
                check.shortfall = true;
            }
            if (!kept) check.measured = std::move(v);
        } else {
            // Measuring again takes every piece on every spot: too long for a routine check, so the record is
            // refreshed on purpose, and until then the level falls short.
            check.line += ", verdicts out of date (the level, its solution, a template or the rules changed): "
                          "refresh them with walkers --check-levels --refresh-verdicts";
            check.shortfall = true;
        }
    } else if (o.solveSeconds > 0.0) {
        SolveOptions options;
        options.seconds = o.solveSeconds;
        options.maxPlans = o.plans;
        options.jobs = 1;
        options.seed = o.seed;
        const SolveReport r = Solve(scratch.path(), options);
        check.line += fmt::format(", difficulty {:.3f} ({} of {} plans)", r.Difficulty(), r.uniformThreeStars,
                                  r.uniformPlans);
        // Three stars for less than the reference spends: a way round the level's idea.
        if (const auto& three = r.best[2]; three && solved.stars >= 3 && three->cost < solved.energyUsed) {
            const std::string moves = PlanMoves(three->plan);
            check.line += fmt::format(", shortcut: 3 stars for energy {}: {}", three->cost,
                                      moves.substr(0, moves.find('\n')));
            check.flagged = true;
        }
        // A level whose palette offers several kinds is meant to take more than one piece.
        if (r.info.kinds.size() > 1 && r.bestSinglePiece && r.bestSinglePieceStars >= std::max(1, needs)) {
            const std::string moves = PlanMoves(r.bestSinglePiece->plan);
            check.line += fmt::format(", one piece wins ({} stars): {}", r.bestSinglePieceStars,
                                      moves.substr(0, moves.find('\n')));
            check.flagged = true;
        }
    }
    check.shortfall = check.shortfall || solved.stars < needs || idle.stars > 0 || solved.refusals > 0;
    return check;
}

// A level checked in a process of its own: what it writes to standard error is held and shown with its
// line, so the report reads as a check of one level at a time does.
struct LevelJob {
    std::size_t index = 0;
    pid_t pid = -1;
    int resultFd = -1;
    int errorFd = -1;
    std::string result;
    std::string errors;
};

// The child's answer: "<shortfall> <flagged>\n<line>", or "fatal\n<message>" when the check stopped on an
// error (malformed authored data), which the report then stops on in its turn.
std::string EncodeCheck(const LevelCheck& c) {
    std::string text = fmt::format("{} {}\n{}", c.shortfall ? 1 : 0, c.flagged ? 1 : 0, c.line);
    if (c.measured) text += "\n" + VerdictJson(*c.measured).dump();
    return text;
}

LevelCheck DecodeCheck(const std::string& text, const std::string& name) {
    const std::size_t end = text.find('\n');
    if (end == std::string::npos)
        return {fmt::format("{}: the check stopped without a result", name), true, false, std::nullopt};
    const std::string head = text.substr(0, end), body = text.substr(end + 1);
    if (head == "fatal") throw Platform::FatalError(body);
    LevelCheck c;
    const std::size_t lineEnd = body.find('\n');
    c.line = body.substr(0, lineEnd);
    if (lineEnd != std::string::npos)
        c.measured = VerdictFromJson(Platform::ParseJson(body.substr(lineEnd + 1), name + "'s check"), name + "'s check", "");
    c.shortfall = head.size() == 3 && head[0] == '1';
    c.flagged = head.size() == 3 && head[2] == '1';
    return c;
}

LevelJob StartLevelJob(const CheckOptions& o, std::size_t index, const std::string& name, const std::string& file) {
    int result[2], errors[2];
    if (::pipe(result) != 0) throw Platform::FatalError("--check-levels: cannot make a pipe");
    if (::pipe(errors) != 0) {
        ::close(result[0]);
        ::close(result[1]);
        throw Platform::FatalError("--check-levels: cannot make a pipe");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {result[0], result[1], errors[0], errors[1]}) ::close(fd);
        throw Platform::FatalError("--check-levels: cannot fork a level's check");
    }
    if (pid == 0) {
        ::close(result[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[1]);
        std::string text;
        try {
            text = EncodeCheck(CheckLevel(o, name, file));
        } catch (const std::exception& e) {
            text = std::string("fatal\n") + e.what();
        }
        std::fflush(stderr);
        WriteAll(result[1], text);
        ::_exit(0);
    }
    ::close(result[1]);
    ::close(errors[1]);
    return {index, pid, result[0], errors[0], {}, {}};
}

// Reads what the running checks have written until one of them ends; gives its place in `jobs`.
std::size_t WaitForLevelJob(std::vector<LevelJob>& jobs) {
    for (;;) {
        std::vector<pollfd> fds;
        for (const LevelJob& j : jobs) {
            fds.push_back({j.resultFd, POLLIN, 0});
            fds.push_back({j.errorFd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw Platform::FatalError("--check-levels: waiting for the levels' checks failed");
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A closed pipe's place is polled no more (a negative descriptor), while its other one may be.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            LevelJob& j = jobs[i / 2];
            std::string& into = i % 2 == 0 ? j.result : j.errors;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                into.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            ::close(fds[i].fd);
            (i % 2 == 0 ? j.resultFd : j.errorFd) = -1;
            if (j.resultFd < 0 && j.errorFd < 0) {
                ::waitpid(j.pid, nullptr, 0);
                return i / 2;
            }
        }
    }
}

}  // namespace

int CheckLevels(const CommandLine& cl) {
    CheckOptions o;
    o.assets = cl.assets.value_or(WALKERS_DEFAULT_ASSETS);
    // The solver's time per level; 0 leaves it out.
    o.solveSeconds = cl.seconds.value_or(3.0);
    o.plans = cl.plans.value_or(0);
    o.seed = cl.seed.value_or(1);
    o.refresh = cl.refreshVerdicts;
    const Platform::Json settings = Platform::ReadJsonFile(o.assets / "HC_Settings" / "GameplaySettings.json");
    std::vector<std::pair<std::string, std::string>> levels;
    for (auto it = settings["levels"].begin(); it != settings["levels"].end(); ++it)
        levels.emplace_back(it.key(), it.value().get<std::string>());
    // Assets without a record (a test's own folder) are rated by the solver alone, as before there was one.
    const fs::path recordPath = VerdictsPath(o.assets);
    if (fs::exists(recordPath)) o.record = ReadVerdicts(recordPath);
    std::map<std::string, LevelVerdict> measured;
    std::size_t jobs = static_cast<std::size_t>(cl.jobs.value_or(DefaultSolveJobs()));
    if (o.refresh) {
        o.playJobs = static_cast<int>(jobs);
        jobs = 1;
    }
    int shortfalls = 0, flagged = 0;
    // The listed levels' verdicts: those still fresh as they were, the rest as measured now. Written after
    // each level measured, so a refresh stopped half way keeps what it measured.
    std::string writeError;
    const auto writeRecord = [&] {
        std::map<std::string, LevelVerdict> record;
        std::vector<std::string> order;
        for (const auto& [name, file] : levels) {
            order.push_back(name);
            if (auto it = measured.find(name); it != measured.end())
                record[name] = it->second;
            else if (o.record && o.record->count(name))
                record[name] = o.record->at(name);
        }
        return Platform::AtomicFile::Replace(recordPath, VerdictsText(record, order), writeError);
    };
    const auto report = [&](const std::string& name, const LevelCheck& c) {
        if (c.measured) {
            measured[name] = *c.measured;
            if (writeError.empty()) writeRecord();
        }
        std::printf("%s\n", c.line.c_str());
        std::fflush(stdout);
        if (c.shortfall) ++shortfalls;
        if (c.flagged) ++flagged;
    };
    if (jobs <= 1) {
        for (const auto& [name, file] : levels) report(name, CheckLevel(o, name, file));
    } else {
        // Levels side by side, each in a process of its own; their lines in the list's order all the same.
        std::vector<LevelJob> running;
        std::vector<std::optional<LevelJob>> done(levels.size());
        std::size_t next = 0, shown = 0;
        const auto stopAll = [&] {
            for (LevelJob& j : running) {
                ::kill(j.pid, SIGKILL);
                if (j.resultFd >= 0) ::close(j.resultFd);
                if (j.errorFd >= 0) ::close(j.errorFd);
                ::waitpid(j.pid, nullptr, 0);
            }
            running.clear();
        };
        try {
            while (shown < levels.size()) {
                while (running.size() < jobs && next < levels.size()) {
                    running.push_back(StartLevelJob(o, next, levels[next].first, levels[next].second));
                    ++next;
                }
                const std::size_t at = WaitForLevelJob(running);
                done[running[at].index] = std::move(running[at]);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(at));
                for (; shown < levels.size() && done[shown]; ++shown) {
                    std::fputs(done[shown]->errors.c_str(), stderr);
                    std::fflush(stderr);
                    report(levels[shown].first, DecodeCheck(done[shown]->result, levels[shown].first));
                    done[shown].reset();
                }
            }
        } catch (...) {
            stopAll();
            throw;
        }
    }
    std::printf("levels: %zu checked, %d fall short, %d flagged\n", levels.size(), shortfalls, flagged);
    if (o.refresh) {
        if (!writeError.empty()) {
            std::fprintf(stderr, "walkers: --refresh-verdicts: %s\n", writeError.c_str());
            return 1;
        }
        // Written even when nothing was measured: a record without the levels no longer listed.
        if (!writeRecord()) {
            std::fprintf(stderr, "walkers: --refresh-verdicts: %s\n", writeError.c_str());
            return 1;
        }
        std::printf("levels: verdicts of %zu measured afresh, written to %s\n", measured.size(),
                    recordPath.string().c_str());
        std::fflush(stdout);
    }
    return shortfalls > 0 ? 1 : 0;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace Walkers
