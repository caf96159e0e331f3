#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

/// Unsubscribes on destruction: hold it as a member so a subscriber leaves when it is destroyed.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : _unsubscribe(std::move(unsubscribe)) {}
    Subscription(Subscription&& other) noexcept : _unsubscribe(std::move(other._unsubscribe)) {
        other._unsubscribe = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _unsubscribe = std::move(other._unsubscribe);
            other._unsubscribe = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Leaves the event now.
    void Reset() {
        if (_unsubscribe) {
            auto unsubscribe = std::move(_unsubscribe);
            _unsubscribe = nullptr;
            unsubscribe();
        }
    }

private:
    std::function<void()> _unsubscribe;
};

/// A multicast event: handlers run synchronously in subscription order. Raising is safe when a handler
/// subscribes, unsubscribes, clears the event or destroys its owner.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { Clear(); }

    /// Adds a handler; it stays until the returned token goes or the event is cleared.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        std::uint64_t id = ++_state->nextId;
        _state->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler), true}));
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) state->Remove(id);
        });
    }

    /// Calls every handler subscribed before the call started and still subscribed when its turn comes.
    void Invoke(Args... args) const {
        std::shared_ptr<State> state = _state;  // survives the event's owner being destroyed meanwhile
        std::vector<std::shared_ptr<Slot>> snapshot = state->slots;
        for (const auto& slot : snapshot) {
            if (slot->alive) slot->handler(args...);
        }
    }

    /// Drops every subscriber.
    void Clear() {
        for (auto& slot : _state->slots) slot->alive = false;
        _state->slots.clear();
    }

    std::size_t SubscriberCount() const { return _state->slots.size(); }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t nextId = 0;
        void Remove(std::uint64_t id) {
            for (auto it = slots.begin(); it != slots.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive = false;
                    slots.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace Platform
