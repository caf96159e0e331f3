#pragma once

#include <memory>
#include <vector>

#include "core/SingletonMono.h"
#include "core/time_shifting/TimeShift.h"

namespace Hypercasual::Template::TimeShifting {

/// Owns the engine's time scale: every frame it sets it to the lowest value of the active shifts (1 with
/// none) and drops the shifts that have ended, after they counted for that one last frame.
class TimeController final : public Utilities::SingletonMono<TimeController> {
public:
    PLATFORM_TYPE(TimeController)

    /// Appends the shift, which affects the time scale from the next update on, and gives it back.
    std::shared_ptr<TimeShift> AddTimeShift(std::shared_ptr<TimeShift> timeShift);
    /// The active shifts, in the order they were added.
    const std::vector<std::shared_ptr<TimeShift>>& TimeShifts() const { return _timeShifts; }

protected:
    void Update() override;

private:
    std::vector<std::shared_ptr<TimeShift>> _timeShifts;
};

}  // namespace Hypercasual::Template::TimeShifting
