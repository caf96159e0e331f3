/*
 * Collects time shifts and turns them into one engine time scale per update. With shifts at 0.5
 * and 0.2 the scale is 0.2, and it rises to 0.5 once the second has returned past that value.
 */
#include "core/time_shifting/TimeController.h"

#include <algorithm>
#include <utility>

#include "platform/loop/Time.h"

namespace Hypercasual::Template::TimeShifting {

std::shared_ptr<TimeShift> TimeController::AddTimeShift(std::shared_ptr<TimeShift> timeShift) {
    // A null shift is not stored, so Update can dereference every entry.
    if (timeShift) _timeShifts.push_back(timeShift);
    return timeShift;
}

void TimeController::Update() {
    if (_timeShifts.empty()) {
        Platform::Time::SetTimeScale(1.0f);
        return;
    }
    float scale = _timeShifts.front()->CurrentTimeScale();
    for (const auto& shift : _timeShifts) scale = std::min(scale, shift->CurrentTimeScale());
    // Taken after the lowest value, so an ended shift still counts in this frame.
    std::erase_if(_timeShifts, [](const std::shared_ptr<TimeShift>& shift) { return shift->IsEnded(); });
    Platform::Time::SetTimeScale(scale);
}

}  // namespace Hypercasual::Template::TimeShifting
