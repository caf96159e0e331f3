#pragma once

#include <functional>
#include <vector>

#include "platform/input/InputState.h"

namespace Walkers::Test {

/// Device changes that land at the start of the next frame, as the headless script's do.
class QueuedInput final : public Platform::InputSource {
public:
    /// An empty change is a frame with no device changes.
    void Next(std::function<void(Platform::InputState&)> change) {
        if (change) _queued.push_back(std::move(change));
    }
    void Down(Platform::KeyCode key) {
        Next([key](Platform::InputState& s) { s.SetKey(key, true); });
    }
    void Up(Platform::KeyCode key) {
        Next([key](Platform::InputState& s) { s.SetKey(key, false); });
    }

    void Poll(Platform::InputState& state) override {
        auto queued = std::move(_queued);
        _queued.clear();
        for (auto& change : queued) change(state);
    }

private:
    std::vector<std::function<void(Platform::InputState&)>> _queued;
};

}  // namespace Walkers::Test
