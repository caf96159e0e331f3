/*
 * Decides when a suspended coroutine may go on and resumes it: each awaiter records its wait in
 * the promise, which Ready tests and Resume clears.
 */
#include "platform/loop/Routine.h"

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"

namespace Platform {

bool Routine::Ready(double now) const {
    if (Done()) return false;
    const auto& p = _handle.promise();
    switch (p.wait) {
        case promise_type::WaitKind::None:
        case promise_type::WaitKind::NextFrame:
            return true;
        case promise_type::WaitKind::Seconds:
            // Seconds are floats and game time sums float frames: 0.3f is a hair above three frames of 0.1f.
            return now + 1e-5 >= p.resumeAt;
        case promise_type::WaitKind::Until:
            return p.until();
    }
    return true;
}

void Routine::Resume() {
    if (Done()) return;
    auto& p = _handle.promise();
    // Cleared before resuming, because the coroutine records its next wait while it runs; clearing
    // afterwards would erase that one.
    p.wait = promise_type::WaitKind::None;
    p.until = nullptr;
    _handle.resume();
    // The exchange empties the stored exception, so it is thrown once.
    if (p.exception) std::rethrow_exception(std::exchange(p.exception, nullptr));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = Routine::promise_type::WaitKind::Seconds;
    // The deadline counts from the moment of suspension.
    h.promise().resumeAt = Time::GameTimeExact() + static_cast<double>(seconds);
}

void Component::StartRoutine(Routine routine) {
    Engine::Current().StartRoutine(*this, std::move(routine));
}

}  // namespace Platform
