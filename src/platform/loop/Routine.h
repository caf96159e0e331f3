#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "platform/compat/Coroutine.h"

namespace Platform {

/// A waiting routine: a C++20 coroutine that suspends with `co_await WaitForSeconds{s}` (scaled game
/// time), `co_await NextFrame{}` or `co_await WaitUntil{predicate}`, and is resumed by the frame after
/// `Update`. Start one with `Component::StartRoutine`; it belongs to that component.
class Routine {
public:
    struct promise_type {
        enum class WaitKind { None, NextFrame, Seconds, Until };
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;  // game time, for Seconds
        std::function<bool()> until;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(Coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        Coro::suspend_always initial_suspend() noexcept { return {}; }
        Coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = Coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !_handle || _handle.done(); }
    /// Whether the routine's current wait is over at game time `now`.
    bool Ready(double now) const;
    /// Runs until the next wait or the end; rethrows what the routine threw.
    void Resume();

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

/// Suspends for `seconds` of scaled game time (at least until the next frame).
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Suspends until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::promise_type::WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

/// Suspends until the predicate holds, tested once per frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = Routine::promise_type::WaitKind::Until;
        h.promise().until = predicate;
    }
    void await_resume() const noexcept {}
};

}  // namespace Platform
