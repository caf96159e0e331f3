#pragma once

#include <array>
#include <bitset>

#include <glm/glm.hpp>

#include "platform/input/KeyCode.h"

namespace Platform {

/// What the input devices report for the current frame, and what they reported for the previous one, so
/// "went down in this frame" is a comparison. A source writes the current values at the start of a frame.
class InputState {
public:
    static constexpr int kMouseButtons = 3;

    /// Called by the engine at the start of a frame, before the source writes: this frame starts as a copy
    /// of the last one.
    void BeginFrame();

    void SetKey(KeyCode key, bool down) { _keys.set(static_cast<std::size_t>(key), down); }
    void SetMouseButton(int button, bool down) { _mouse[static_cast<std::size_t>(button)] = down; }
    void SetMousePosition(const glm::vec2& pixels) { _mousePosition = pixels; }

    bool Key(KeyCode key) const { return _keys.test(static_cast<std::size_t>(key)); }
    bool KeyDown(KeyCode key) const { return Key(key) && !_previousKeys.test(static_cast<std::size_t>(key)); }
    bool KeyUp(KeyCode key) const { return !Key(key) && _previousKeys.test(static_cast<std::size_t>(key)); }
    bool MouseButton(int b) const { return InRange(b) && _mouse[static_cast<std::size_t>(b)]; }
    bool MouseButtonDown(int b) const { return MouseButton(b) && !_previousMouse[static_cast<std::size_t>(b)]; }
    bool MouseButtonUp(int b) const {
        return InRange(b) && !_mouse[static_cast<std::size_t>(b)] && _previousMouse[static_cast<std::size_t>(b)];
    }
    const glm::vec2& MousePosition() const { return _mousePosition; }

private:
    static bool InRange(int b) { return b >= 0 && b < kMouseButtons; }

    std::bitset<static_cast<std::size_t>(KeyCode::Count)> _keys, _previousKeys;
    std::array<bool, kMouseButtons> _mouse{}, _previousMouse{};
    glm::vec2 _mousePosition{0.0f};
};

/// Feeds the devices' state into the frame: the window backend, or the script in headless runs.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Writes this frame's state; the state already holds the previous frame's values.
    virtual void Poll(InputState& state) = 0;
};

}  // namespace Platform
