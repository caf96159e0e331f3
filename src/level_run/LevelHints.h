#pragma once

#include <string>
#include <vector>

#include "level_run/ReferenceSolution.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"

namespace Platform {
class GameObject;
class MeshRenderer;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class GameLevel;
class Level;

/// Hints for a player stuck on a level: once its runs have failed, been given up (restarted) or earned
/// fewer than three stars `HintSettings.runsBeforeHint` times, each hint taken in planning shows one more
/// piece of the level's reference solution, in the solution's order, as a pulsing ghost at its spot and aim.
/// A level's first hint is free, each later one costs `HintSettings.hintPrice` stars. The count of such runs
/// and of the hints taken are kept per level in the preferences ("hintRuns.<level>", "hintsUsed.<level>"), so
/// the hints paid for show again on every later visit; a three-star win starts the count of runs again. A
/// level without a readable reference solution, or played outside a session, offers none.
class LevelHints final : public Platform::Component {
public:
    PLATFORM_TYPE(LevelHints)

    /// The level's name in the keys: its file under "levels/" without ".json" ("Level2").
    static std::string LevelKey(const std::string& templateFile);
    static std::string RunsKey(const std::string& levelKey) { return "hintRuns." + levelKey; }
    static std::string UsedKey(const std::string& levelKey) { return "hintsUsed." + levelKey; }

    /// Empty when the level offers no hints.
    const std::string& Key() const { return _key; }
    /// The reference solution's pieces, in order; empty without one.
    const std::vector<SolutionPiece>& Pieces() const { return _pieces; }
    /// Failed or under-three-star runs counted so far.
    int Runs() const { return _runs; }
    /// Hints taken on this level: the first `Used()` pieces of the solution are shown.
    int Used() const { return _used; }
    /// Whether the hint button shows now: in planning, with a piece left to show, once enough runs have
    /// gone wrong or a hint was already taken.
    bool IsOffered() const;
    /// What the next hint costs in stars.
    int Price() const;
    /// Whether the player's stars pay for the next hint.
    bool CanAfford() const;
    /// Pays for and shows the next piece; false (nothing spent or shown) when no hint is offered or the
    /// stars do not pay for it.
    bool TakeHint();
    /// The ghosts of the pieces shown, in the solution's order; a ghost is inactive while a placed piece
    /// of its kind stands on it (and during the run).
    const std::vector<Platform::Ref<Platform::GameObject>>& Ghosts() const { return _ghosts; }

    /// Raised when what the button shows may have changed (planning began, a hint was taken, the run
    /// started).
    Platform::Event<> Changed;

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPlanningStarted();
    void OnRunStarted();
    void CountRun(bool wentWrong);
    void ShowGhost(std::size_t index);
    /// Hides the ghosts that a placed piece covers and hands the rest to the placer to snap to.
    void RefreshGhosts();

    Platform::Ref<Level> level;
    Platform::Ref<GameLevel> gameLevel;

    std::string _key;
    std::vector<SolutionPiece> _pieces;
    int _runs = 0;
    int _used = 0;
    bool _isPlanning = false;
    std::vector<Platform::Ref<Platform::GameObject>> _ghosts;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace Hypercasual::Template::GameplaySystem
