#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Event.h"

namespace Hypercasual::Template::TimeShifting {
class TimeShift;
}

namespace Hypercasual::Template::GameplaySystem {

class GameLevel;

/// The player's hold on a level's clock. A pause, in planning and during the run, stops game time as a
/// time shift held at 0, so it combines with any slow motion by the lowest value; the run's fast-forward
/// simulates 2 or 4 whole frames for each one shown. Both end with the level (its end or its going).
class RunControls {
public:
    /// The fast-forward's speeds, in the order the button cycles through them.
    static constexpr int kSpeeds[] = {1, 2, 4};

    explicit RunControls(GameLevel& level);
    ~RunControls();
    RunControls(const RunControls&) = delete;
    RunControls& operator=(const RunControls&) = delete;

    bool IsPaused() const { return _pause != nullptr; }
    /// Pausing takes effect while the level is started and not over; resuming always does.
    void SetPaused(bool paused);
    /// 1, 2 or 4.
    int Speed() const { return _speed; }
    /// The next speed (4 goes back to 1); only during the run.
    void CycleSpeed();
    /// Back to 1x (a finished run, a level going).
    void ResetSpeed();
    /// Restarts the level back in planning with the same pieces where they were, their energy spent.
    void Retry();

    Platform::Event<> PauseChanged;
    Platform::Event<> SpeedChanged;

private:
    void SetSpeed(int speed);

    GameLevel& _level;
    std::shared_ptr<TimeShifting::TimeShift> _pause;
    int _speed = 1;
    std::vector<Platform::Subscription> _subscriptions;
};

}  // namespace Hypercasual::Template::GameplaySystem
