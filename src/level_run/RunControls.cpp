#include "level_run/RunControls.h"

#include "core/time_shifting/TimeController.h"
#include "core/time_shifting/TimeShift.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

// Held at 0 for as long as any session lasts; a resume ends it.
constexpr float kPauseHold = 1.0e9f;

}  // namespace

RunControls::RunControls(GameLevel& level) : _level(level) {
    if (Level* l = level.GetLevel()) {
        // A level that is over plays its ending at the normal pace, never frozen.
        auto stop = [this] {
            SetPaused(false);
            ResetSpeed();
        };
        _subscriptions.push_back(l->LevelCompleted.Subscribe(stop));
        _subscriptions.push_back(l->LevelFailed.Subscribe(stop));
    }
}

RunControls::~RunControls() {
    // The next level (a retry too) must not start frozen or fast.
    _subscriptions.clear();
    if (_pause) {
        _pause->Abort();
        if (!_pause->IsEnded()) _pause->Abort();
    }
    if (Platform::Engine::HasCurrent()) Platform::Time::SetSimulationSpeed(1);
}

void RunControls::SetPaused(bool paused) {
    if (paused == IsPaused()) return;
    if (paused) {
        const Level* level = _level.GetLevel();
        if (!level || level->LevelState() != LevelState::Started) return;
        _pause = std::make_shared<TimeShifting::TimeShift>(0.0f, kPauseHold, 0.0f, 0.0f, Platform::Ease::Linear,
                                                           Platform::Ease::Linear);
        if (auto* controller = TimeShifting::TimeController::Instance()) controller->AddTimeShift(_pause);
    } else {
        // A resume before the shift reached 0 ends its hold as well.
        _pause->Abort();
        if (!_pause->IsEnded()) _pause->Abort();
        _pause.reset();
    }
    PauseChanged.Invoke();
}

void RunControls::CycleSpeed() {
    if (!_level.IsRunStarted()) return;
    const Level* level = _level.GetLevel();
    if (!level || level->LevelState() != LevelState::Started) return;
    int next = kSpeeds[0];
    for (std::size_t i = 0; i + 1 < std::size(kSpeeds); ++i)
        if (kSpeeds[i] == _speed) next = kSpeeds[i + 1];
    SetSpeed(next);
}

void RunControls::ResetSpeed() {
    SetSpeed(1);
}

void RunControls::Retry() {
    Gameplay* session = Gameplay::Instance();
    if (!session) return;
    const InteractablePlacer* placer = _level.Placer();
    session->RetryLevel(placer ? placer->Plan() : KeptPlan{});
}

void RunControls::SetSpeed(int speed) {
    if (speed == _speed) return;
    _speed = speed;
    Platform::Time::SetSimulationSpeed(speed);
    SpeedChanged.Invoke();
}

}  // namespace Hypercasual::Template::GameplaySystem
