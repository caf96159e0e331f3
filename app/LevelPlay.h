#pragma once

#include <filesystem>
#include <string>

namespace Walkers {

struct CommandLine;

/// A scratch folder that lasts as long as the object.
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

/// Fills `scratch` with the assets of `assets` (linked, not copied) whose level list holds only `levelFile`
/// (a path under `assets`, such as "levels/Level1.json"), listed as `levelName`.
void MakeSingleLevelAssets(const std::filesystem::path& assets, const std::string& levelName,
                           const std::string& levelFile, const std::filesystem::path& scratch);

/// What one headless play of a level gave.
struct PlayOutcome {
    int stars = 0;
    bool ended = false;
    int refusals = 0;
    int frames = 0;
    /// Wall-clock seconds spent in the frames.
    double seconds = 0.0;
};

/// Plays the only level of `assets` headless with `script` (a player's moves) until it ends or three
/// minutes of game time pass.
PlayOutcome PlayLevel(const std::filesystem::path& assets, const std::string& script,
                      const std::string& source);

/// The reference solution of a listed level file ("levels/Level1.json" -> levels/solutions/Level1.txt).
std::filesystem::path SolutionPath(const std::filesystem::path& assets, const std::string& levelFile);

/// `walkers --check-levels`: plays every shipped level headless with its reference solution and with no
/// placement, prints a line for each and a summary; 0 when none falls short, else 1.
int CheckLevels(const CommandLine& commandLine);

}  // namespace Walkers
