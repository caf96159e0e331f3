#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Walkers {

struct CommandLine;

/// A scratch folder that lasts as long as the object: `<temp>/<prefix>-<pid>-XXXXXX`. Making one first
/// removes the `<prefix>-` folders of processes that no longer exist (a run killed outright leaves its own).
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

/// Whether NAME of `--level NAME` names a level file under levels/ and nothing else: plain characters,
/// folders joined by '/', no absolute path, no ".." and no empty folder.
bool IsLevelName(const std::string& name);

/// Fills `scratch` with a copy of the assets of `assets` whose level list holds only `levelFile` (a path
/// under `assets`, such as "levels/Level1.json"), listed as `levelName`. The copy holds only what a load
/// accepts (see `AssetDatabase::CopyFolder`); anything else is a `DataError` naming it.
void MakeSingleLevelAssets(const std::filesystem::path& assets, const std::string& levelName,
                           const std::string& levelFile, const std::filesystem::path& scratch);

/// Where one placed interactable ended up: its kind, world position and yaw in degrees.
struct PlacedPose {
    int kind = 0;
    glm::vec3 position{0.0f};
    float yaw = 0.0f;
};

/// The tally and the pieces a play left: what a play of a script and a solver's play of a plan both report.
struct PlayRecord {
    /// The tally when the play stopped (at the level's end, or earlier when a stop rule said so).
    int reached = 0;
    int dead = 0;
    int total = 0;
    int energyUsed = 0;
    int frames = 0;
    /// The interactables the moves placed, in the order the placer holds them.
    std::vector<PlacedPose> placed;
};

/// What one headless play of a level gave.
struct PlayOutcome : PlayRecord {
    int stars = 0;
    bool ended = false;
    int refusals = 0;
    /// Wall-clock seconds spent in the frames.
    double seconds = 0.0;
};

/// The tally during a play, for a rule that stops it once what matters is known.
struct PlayTally {
    int reached = 0;
    int dead = 0;
    int left = 0;
    int total = 0;
    bool runStarted = false;
    int refusals = 0;
    /// Whether every move has been played (the run pressed).
    bool scriptDone = false;
};

/// One level loaded headless as `--check-levels` plays it: the consent panel answered (declined) and the
/// start button pressed, ready for a player's first move. `Play` runs a script of moves from there; a
/// session plays once. Being one process-wide engine, a session is the only one alive.
class LevelSession {
public:
    /// `assets` holds the level as its only listed one. With `quiet` the game's error lines are dropped too
    /// (a solver's many plays); on disk preferences only when `prefsOnDisk`, as the level checker keeps them.
    LevelSession(const std::filesystem::path& assets, std::uint32_t seed, bool quiet = false,
                 bool prefsOnDisk = true);
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    /// Plays `script` until the level ends, three minutes of game time pass, or `stop` (asked after every
    /// frame) says the rest would change nothing that matters.
    PlayOutcome Play(const std::string& script, const std::string& source,
                     const std::function<bool(const PlayTally&)>& stop = {});
    /// The length of each shown frame of `Play` (`--frame-time`; 1/60 s unless set).
    void SetFrameTime(float seconds) { _frameTime = seconds; }

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
    float _frameTime = 1.0f / 60.0f;
};

/// Plays the only level of `assets` headless with `script` (a player's moves) until it ends or three
/// minutes of game time pass.
PlayOutcome PlayLevel(const std::filesystem::path& assets, const std::string& script,
                      const std::string& source);

/// The reference solution of a listed level file ("levels/Level1.json" -> levels/solutions/Level1.txt).
std::filesystem::path SolutionPath(const std::filesystem::path& assets, const std::string& levelFile);

/// `walkers --check-levels`: plays every shipped level headless with its reference solution and with no
/// placement, runs the solver on it on one job for `--seconds` or `--plans` (flagging three stars for less
/// energy than the solution, and a level of several kinds that one piece wins), prints a line for each in
/// the list's order and a summary; `--jobs` levels are checked side by side, in forked processes. 0 when
/// none falls short, else 1 (a flag alone does not fail).
int CheckLevels(const CommandLine& commandLine);

/// Writes all of `text` to `fd`, through interruptions (a forked play's report to its parent).
bool WriteAll(int fd, const std::string& text);

}  // namespace Walkers
