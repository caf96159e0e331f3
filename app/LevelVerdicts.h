#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace Walkers {

class PlanPlayer;

/// `--check-levels` fails a level whose tolerance is below this share: a level that so few placements
/// around its solution win is hard for the player's aim, not for the idea.
constexpr double kToleranceFloor = 0.3;

/// One `place` move of a reference solution: a kind at a world spot, turned to `yaw` (0 for the kinds
/// that are not aimed).
struct ReferencePiece {
    int kind = 0;
    float x = 0.0f;
    float z = 0.0f;
    int yaw = 0;
};

/// The `place` moves of a solution script, in their order. Throws a `FatalError` naming `source` and the
/// line for a move it cannot read.
std::vector<ReferencePiece> ReferencePieces(const std::string& solution, const std::string& source);

/// The share of the placements around the solution's pieces that still earn three stars: each piece in
/// turn on every grid spot within 1 unit of it along and across its aim and at every 15 degrees within
/// 30 of it, the other pieces where the solution puts them. Placements the game refuses (no spot for the
/// kind there, its aim off the screen, a move refused in the play) are not counted.
struct ToleranceFigure {
    int threeStars = 0;
    int plays = 0;
    /// Placements left out because the game refuses them.
    int refused = 0;
    double Share() const { return plays > 0 ? static_cast<double>(threeStars) / plays : 0.0; }
};
ToleranceFigure MeasureTolerance(PlanPlayer& player, const std::vector<ReferencePiece>& reference);

/// Every kind of the palette on every spot and aim it accepts, alone: a finite set. Those the walkers come
/// near without a piece are played; those away from every walker's way are lost by reason (nothing
/// touches the piece), one in fifty of them played to prove it.
struct OnePieceFigure {
    /// Placements played near the walkers' way (the game's refusals left out).
    int plays = 0;
    /// Placements away from it, and how many of those were played as the proof.
    int untouched = 0;
    int untouchedPlayed = 0;
    int wins = 0;
    int threeStarWins = 0;
    /// The most stars one piece earned and the first move (in the order played) that earned them.
    int bestStars = 0;
    std::string bestMove;
    /// The cheapest piece that earns three stars alone: its energy and move (no move: none does).
    int cheapestWinEnergy = 0;
    std::string cheapestWinMove;
};
OnePieceFigure PlayEveryPiece(PlanPlayer& player);

/// What the expensive checks found for a level, kept in the record with the fingerprint they hold for.
struct LevelVerdict {
    std::string fingerprint;
    /// The solver's uniform draws within the budget and how many earned three stars.
    int uniformThreeStars = 0;
    int uniformPlans = 0;
    ToleranceFigure tolerance;
    OnePieceFigure onePiece;
    /// The pieces the reference solution places: a one-piece win is a shortcut only past one.
    int referencePieces = 0;
    /// The cheapest three-star plan the solver found for less energy than the solution: its cost and
    /// first move.
    std::optional<int> cheaperEnergy;
    std::string cheaperMove;
    /// Authored, kept by a refresh: a floor below `kToleranceFloor` for a level that cannot reach it, and
    /// why.
    std::optional<double> floor;
    std::string why;

    double Floor() const { return floor.value_or(kToleranceFloor); }

    double Difficulty() const {
        return uniformPlans > 0 ? static_cast<double>(uniformThreeStars) / uniformPlans : 0.0;
    }
    /// One piece earns three stars where the solution takes several.
    bool OnePieceShortcut() const { return referencePieces > 1 && onePiece.threeStarWins > 0; }
};

/// A verdict as one JSON object of the record, and back (a `DataError` naming `file` and `path`).
Platform::Json VerdictJson(const LevelVerdict& verdict);
LevelVerdict VerdictFromJson(const Platform::Json& json, const std::string& file, const std::string& path);

/// The record of every level's verdicts, beside the levels.
std::filesystem::path VerdictsPath(const std::filesystem::path& assets);

/// A name for what decides a level's verdicts: the level file, its solution, every template and settings
/// asset it is built from and the rules' settings, read as bytes (the UI and the materials, which decide
/// nothing of a play, left out), and the version of the checks themselves.
std::string LevelFingerprint(const std::filesystem::path& assets, const std::string& levelFile);

/// Reads the record (by level name) through the project's JSON reader; a malformed one is a `DataError`.
std::map<std::string, LevelVerdict> ReadVerdicts(const std::filesystem::path& file);

/// The record as authored JSON, laid out as the project's formatter lays it out.
std::string VerdictsText(const std::map<std::string, LevelVerdict>& verdicts,
                         const std::vector<std::string>& order);

}  // namespace Walkers
