/*
 * Decides when a stuck player may take a hint, charges for it and shows solution pieces as pulsing
 * ghosts. The level's events feed a count of bad runs, the start of planning loads the solution
 * and saved counts, and TakeHint moves the player one piece further. Everything hangs on the key:
 * while it is empty, no run is counted and no hint offered. Ghost i always stands for piece i, so
 * a piece that cannot be shown still takes up a slot. Whenever the plan changes, the ghosts are
 * compared with the placed pieces again and the uncovered poses go to the placer.
 */
#include "level_run/LevelHints.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "core/sfx/SfxController.h"
#include "interactables/AInteractableBlueprint.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "level_run/HintSettings.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/DataError.h"
#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Motion.h"
#include "platform/loop/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "progression/Progression.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

// A placed piece this close to a ghost, of its kind and (aimed) turned within half an aiming step of it,
// stands on the hint.
constexpr float kCoverReach = 0.3f;
constexpr float kCoverDegrees = 7.5f;

bool Covers(const KeptPiece& placed, const KeptPiece& ghost) {
    if (placed.kind != ghost.kind) return false;
    // Compared on the ground plane alone, so a difference in height between the piece and the
    // ghost does not matter.
    const glm::vec2 a(placed.position.x, placed.position.z), b(ghost.position.x, ghost.position.z);
    if (glm::distance(a, b) > kCoverReach) return false;
    if (!ghost.turned) return true;
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the halving: 7.5 degrees apart gives cos(3.75°), about 0.9979, and anything at or above that
    // covers. The absolute value is needed because q and -q are the same rotation.
    const float halfAngle = glm::radians(kCoverDegrees) / 2.0f;
    return std::abs(glm::dot(placed.rotation, ghost.rotation)) >= std::cos(halfAngle);
}

}  // namespace

std::string LevelHints::LevelKey(const std::string& templateFile) {
    std::string key = templateFile;
    if (key.rfind("levels/", 0) == 0) key.erase(0, 7);
    // "levels/Level2.json" becomes "Level2". A name that is nothing but ".json" is left whole, so
    // stripping the suffix never produces an empty key.
    if (key.size() > 5 && key.compare(key.size() - 5, 5, ".json") == 0) key.erase(key.size() - 5);
    return key;
}

void LevelHints::Awake() {
    if (Level* l = level.Get()) {
        _subscriptions.push_back(l->LevelFailed.Subscribe([this] { CountRun(true); }));
        // A run given up with the restart button went wrong as surely as one that failed.
        _subscriptions.push_back(l->LevelLeft.Subscribe([this] { CountRun(true); }));
        // A win below the most stars a level can give still counts as a bad run; a full win sets
        // the count back to zero. The level is looked up again when the event fires, and if it is
        // gone the run counts as bad.
        _subscriptions.push_back(l->LevelCompleted.Subscribe([this] {
            const Level* done = level.Get();
            CountRun(!done || done->CollectedMoney() < Progression::kMostStarsALevel);
        }));
    }
    if (GameLevel* run = gameLevel.Get()) {
        _subscriptions.push_back(run->PlanningStarted.Subscribe([this] { OnPlanningStarted(); }));
        _subscriptions.push_back(run->RunStarted.Subscribe([this] { OnRunStarted(); }));
        if (InteractablePlacer* placer = run->Placer())
            _subscriptions.push_back(placer->PlanChanged.Subscribe([this] { RefreshGhosts(); }));
    }
}

void LevelHints::OnDestroy() {
    // The callbacks capture this, so they must be dropped before the component goes.
    _subscriptions.clear();
    Changed.Clear();
}

void LevelHints::OnPlanningStarted() {
    _isPlanning = true;
    // Known once the session has made this level; a level built outside one (a test stage) has no key.
    const Gameplay* session = Gameplay::Instance();
    const Platform::Template* made = session ? session->CurrentLevelTemplate() : nullptr;
    // An empty key means nothing is loaded yet, so a retry in the same level skips this block and
    // keeps its pieces and counts. After a failed load the key is still empty and the next
    // planning phase tries again.
    if (_key.empty() && made && session->HasProgression() && HintSettings::Instance()) {
        const std::string key = LevelKey(made->assetPath());
        const std::string path = "levels/solutions/" + key + ".txt";
        try {
            if (const auto* solution = Platform::Engine::Current().assets().Load<ReferenceSolution>(path)) {
                _pieces = solution->Pieces();
                _key = key;
            }
        } catch (const Platform::DataError& e) {
            // The level plays on without hints; the designer reads why.
            Platform::Log::Error("LevelHints - no hints for {}: {}", key, e.what());
        }
        // Keeps the rule that a key implies at least one piece; a solution without pieces counts
        // as no hints at all.
        if (_pieces.empty()) _key.clear();
        if (!_key.empty()) {
            _runs = std::max(0, Platform::PlayerPrefs::GetInt(RunsKey(_key), 0));
            // The saved count may exceed a solution that has since become shorter: 5 taken with 3
            // pieces left reads as 3, which keeps the loop over ShowGhost below within the list.
            _used = std::clamp(Platform::PlayerPrefs::GetInt(UsedKey(_key), 0), 0,
                               static_cast<int>(_pieces.size()));
        }
    }
    // A rebuilt or retried level shows again what was paid for.
    for (auto& ghost : _ghosts)
        if (Platform::GameObject* go = ghost.Get()) Platform::Destroy(go);
    // The list must be empty before the loop, since ShowGhost appends and the first new ghost has
    // to land in slot 0.
    _ghosts.clear();
    for (int i = 0; i < _used; ++i) ShowGhost(static_cast<std::size_t>(i));
    RefreshGhosts();
    Changed.Invoke();
}

void LevelHints::OnRunStarted() {
    _isPlanning = false;
    // The run is the walkers' to show; the ghosts would read as pieces.
    for (auto& ghost : _ghosts)
        if (Platform::GameObject* go = ghost.Get()) go->SetActive(false);
    // Takes the snap poses away from the placer as well. RefreshGhosts returns early outside
    // planning, so a later plan change cannot bring them back.
    if (GameLevel* run = gameLevel.Get(); run && run->Placer()) run->Placer()->SetHintPoses({});
    Changed.Invoke();
}

void LevelHints::CountRun(bool wentWrong) {
    if (_key.empty()) return;
    // A level ended before any run (a cheat key) was no attempt at it.
    const GameLevel* run = gameLevel.Get();
    if (!run || !run->IsRunStarted()) return;
    // A bad run adds one and stops at the largest int instead of overflowing; a full win gives 0.
    const int runs = wentWrong ? (_runs < std::numeric_limits<int>::max() ? _runs + 1 : _runs) : 0;
    // A level won at once keeps no key of its own.
    if (runs == _runs) return;
    _runs = runs;
    Platform::PlayerPrefs::SetInt(RunsKey(_key), _runs);
}

bool LevelHints::IsOffered() const {
    const HintSettings* settings = HintSettings::Instance();
    if (_key.empty() || !_isPlanning || !settings) return false;
    if (_used >= static_cast<int>(_pieces.size())) return false;
    // Once a hint has been taken the button no longer depends on the run count, so a three-star
    // win that resets the count does not withdraw it. With a threshold of 3, the first hint is
    // offered after the third bad run.
    return _used > 0 || _runs >= settings->RunsBeforeHint();
}

int LevelHints::Price() const {
    const HintSettings* settings = HintSettings::Instance();
    return _used == 0 || !settings ? 0 : settings->HintPrice();
}

bool LevelHints::CanAfford() const {
    const Gameplay* session = Gameplay::Instance();
    return session && session->HasProgression() && Price() <= session->Progression().Money();
}

bool LevelHints::TakeHint() {
    // CanAfford also establishes that a session with progression exists, which is why the session
    // is used below without a null check.
    if (!IsOffered() || !CanAfford()) return false;
    const GameLevel* run = gameLevel.Get();
    // Refused while a piece is being placed, and before any stars are spent.
    if (!run || !run->Placer() || run->Placer()->IsPlacing()) return false;
    Gameplay* session = Gameplay::Instance();
    const int price = Price();
    // The last step that can refuse. Nothing of the hint has changed yet, so returning here leaves
    // the count and the ghosts as they were.
    if (price > 0 && !session->Progression().SpendStars(price)) return false;
    // The hint is kept before the stars are saved: a crash between the two writes costs the player nothing.
    ++_used;
    Platform::PlayerPrefs::SetInt(UsedKey(_key), _used);
    if (price > 0) session->Progression().Save();
    Platform::Log::Info("LevelHints - hint {} of {} for {} ({} stars)", _used, _pieces.size(), _key, price);
    // The count has already gone up, so the new piece is at index count minus one: the first hint
    // shows piece 0.
    ShowGhost(static_cast<std::size_t>(_used - 1));
    RefreshGhosts();
    if (const HintSettings* settings = HintSettings::Instance())
        run->Placer()->ShowAdvice("hintShown", settings->AdviceSeconds());
    if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("uiClick");
    Changed.Invoke();
    return true;
}

void LevelHints::ShowGhost(std::size_t index) {
    const SolutionPiece& piece = _pieces[index];
    const Platform::Template* blueprint = GameSettings::Required().Interactables()[piece.kind].Blueprint();
    const HintSettings* settings = HintSettings::Instance();
    Platform::RaycastHit hit;
    // The solution gives x and z; the height comes from a ray cast down from y = 50 over 100
    // units, which finds a floor between 50 and -50.
    if (!blueprint || !settings ||
        !Platform::Physics::Raycast({piece.x, 50.0f, piece.z}, {0, -1, 0}, hit, 100.0f,
                                    Platform::Layers::GetMask({"Floor"}),
                                    Platform::QueryTriggerInteraction::Collide)) {
        Platform::Log::Error("LevelHints - piece {} of {} has no floor at ({}, {})", index + 1, _key, piece.x,
                             piece.z);
        // An empty entry holds the place. Without it the next ghost would slide into this slot and
        // be matched against the wrong piece in RefreshGhosts.
        _ghosts.emplace_back();
        return;
    }
    auto* ghost = Platform::Instantiate<AInteractableBlueprint>(*blueprint, &transform());
    if (!ghost) {
        _ghosts.emplace_back();
        return;
    }
    ghost->gameObject().SetName("HintGhost");
    ghost->TryPose(hit.point, piece.aimed ? piece.yaw : 0.0f);
    ghost->ShowAsHint(settings->GhostMaterial());
    _ghosts.emplace_back(&ghost->gameObject());
}

// Runs after every plan change in planning and whenever the ghosts change. It also hands over an
// empty list when every ghost is covered, which clears the poses the placer was given before.
void LevelHints::RefreshGhosts() {
    GameLevel* run = gameLevel.Get();
    InteractablePlacer* placer = run ? run->Placer() : nullptr;
    if (!placer || !_isPlanning) return;
    const KeptPlan placed = placer->Plan();
    KeptPlan free;
    for (std::size_t i = 0; i < _ghosts.size(); ++i) {
        Platform::GameObject* go = _ghosts[i].Get();
        if (!go) continue;
        // The pose is read from the ghost itself, so the placer gets the spot where the ghost
        // really stands, including the floor height found by the ray.
        const KeptPiece pose{static_cast<int>(_pieces[i].kind), go->transform().position(),
                             go->transform().rotation(), _pieces[i].aimed};
        const bool covered =
            std::any_of(placed.begin(), placed.end(), [&](const KeptPiece& p) { return Covers(p, pose); });
        go->SetActive(!covered);
        if (!covered) free.push_back(pose);
    }
    placer->SetHintPoses(std::move(free));
}

void LevelHints::Update() {
    if (_ghosts.empty() || !_isPlanning) return;
    const HintSettings* settings = HintSettings::Instance();
    const float period = settings ? settings->PulseSeconds() : 1.2f;
    // Swings between 0 and 1 once per period, on unscaled time so that the game's time scale does
    // not change the pulse. Scale then runs from 1 to 1.06 and alpha from 0.45 to 1; at the
    // midpoint they are 1.03 and 0.725.
    const float wave = 0.5f + 0.5f * std::sin(Platform::Time::UnscaledTime() * glm::two_pi<float>() / period);
    bool shown = false;
    for (auto& ghost : _ghosts) {
        Platform::GameObject* go = ghost.Get();
        // Covered ghosts are inactive and skipped, so a frame in which every ghost is covered
        // reports no motion.
        if (!go || !go->activeSelf()) continue;
        shown = true;
        go->transform().SetLocalScale(glm::vec3(1.0f + 0.06f * wave));
        for (Platform::MeshRenderer* r : go->GetComponentsInChildren<Platform::MeshRenderer>())
            r->color.a = 0.45f + 0.55f * wave;
    }
    if (shown) Platform::Motion::Report();
}

void LevelHints::Reflect(Platform::Fields& f) {
    f("level", level)("gameLevel", gameLevel);
}

}  // namespace Hypercasual::Template::GameplaySystem
