#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/Finger.h"
#include "platform/input/KeyCode.h"

namespace Platform {

/// The display that pointer positions refer to. Unless `Screen::SetResolution` and `Screen::SetDpi` say
/// otherwise it is a portrait phone screen at a desktop density, as in headless runs.
struct ScreenMetrics {
    /// The density at which scaled finger movement equals pixel movement.
    static constexpr float kReferenceDpi = 200.0f;
    static constexpr float kDefaultDpi = 96.0f;

    int width = 540;
    int height = 960;
    /// Dots per inch; 0 or less means unknown.
    float dpi = kDefaultDpi;

    /// dpi / `kReferenceDpi`, or 1 when the density is unknown.
    float DensityScale() const { return dpi > 0.0f ? dpi / kReferenceDpi : 1.0f; }
};

/// A touch as the device reports it in the current frame.
struct RawTouch {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 start{0.0f};
    /// Unscaled engine time of the frame in which it touched down.
    double downTime = 0.0;
    /// Touch-down sequence number: fingers are listed in this order.
    std::uint64_t order = 0;
    /// Released in the frame it touched down; leaves at the start of the next frame.
    bool releasePending = false;
};

/// What the input devices report for the current frame, and what they reported for the previous one, so
/// "went down in this frame" is a comparison. A source writes the current values at the start of a frame.
///
/// Touches arrive raw (`SetTouch`, `ReleaseTouch`); the finger list (`Fingers`) is derived from this
/// frame's and the previous frame's touches when first read after a change, so it is the same for every
/// reader of the frame. While the primary mouse button is held and no real touch is down, the mouse is one
/// more finger (`Finger::isMouse`), so every pointer path can be played with a mouse.
class InputState {
public:
    static constexpr int kMouseButtons = 3;

    /// Called by the engine at the start of a frame, before the source writes: this frame starts as a copy
    /// of the last one. Stamps new touches with the current engine's unscaled time (0 without an engine).
    void BeginFrame();
    /// The same, with the frame's unscaled time given (for use without an engine).
    void BeginFrame(double unscaledTime);

    void SetKey(KeyCode key, bool down) { _keys.set(static_cast<std::size_t>(key), down); }
    void SetMouseButton(int button, bool down);
    void SetMousePosition(const glm::vec2& pixels);

    /// Puts touch `id` (0 and up; negative ids throw std::invalid_argument) at `pixels`: a new touch
    /// touches down there, a known one moves (and stays down even if it was lifted earlier in this frame).
    void SetTouch(int id, const glm::vec2& pixels);
    /// Lifts touch `id`; false when it is not down. A touch lifted in the frame it touched down stays for
    /// this frame and leaves at the start of the next one, so a quick tap is never lost.
    bool ReleaseTouch(int id);
    /// Whether touch `id` is down in this frame (and not already lifted).
    bool HasTouch(int id) const;
    /// This frame's raw touches, in touch-down order.
    const std::vector<RawTouch>& Touches() const { return _touches; }

    const ScreenMetrics& screen() const { return _screen; }
    void SetScreen(const ScreenMetrics& metrics);

    bool Key(KeyCode key) const { return _keys.test(static_cast<std::size_t>(key)); }
    bool KeyDown(KeyCode key) const { return Key(key) && !_previousKeys.test(static_cast<std::size_t>(key)); }
    bool KeyUp(KeyCode key) const { return !Key(key) && _previousKeys.test(static_cast<std::size_t>(key)); }
    bool MouseButton(int b) const { return InRange(b) && _mouse[static_cast<std::size_t>(b)]; }
    bool MouseButtonDown(int b) const {
        return MouseButton(b) && !_previousMouse[static_cast<std::size_t>(b)];
    }
    bool MouseButtonUp(int b) const {
        return InRange(b) && !_mouse[static_cast<std::size_t>(b)] &&
               _previousMouse[static_cast<std::size_t>(b)];
    }
    const glm::vec2& MousePosition() const { return _mousePosition; }

    /// The fingers of this frame in touch-down order: every touch that is down (the mouse finger included)
    /// and every one released in this frame (`up`).
    const std::vector<Finger>& Fingers() const;

private:
    static bool InRange(int b) { return b >= 0 && b < kMouseButtons; }
    void Invalidate() { _fingersValid = false; }
    void SyncMouseFinger() const;
    RawTouch* FindTouch(int id);

    std::bitset<static_cast<std::size_t>(KeyCode::Count)> _keys, _previousKeys;
    std::array<bool, kMouseButtons> _mouse{}, _previousMouse{};
    glm::vec2 _mousePosition{0.0f};

    std::vector<RawTouch> _touches, _previousTouches;
    // The mouse standing in for a finger; kept with the derived list because whether it exists depends on
    // the whole frame's input.
    mutable std::optional<RawTouch> _mouseTouch;
    std::optional<RawTouch> _previousMouseTouch;
    mutable std::uint64_t _nextOrder = 1;
    double _now = 0.0;
    ScreenMetrics _screen;

    mutable std::vector<Finger> _fingers;
    mutable bool _fingersValid = false;
};

/// Feeds the devices' state into the frame: the script in headless runs, queued input in tests.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Writes this frame's state; the state already holds the previous frame's values.
    virtual void Poll(InputState& state) = 0;
};

}  // namespace Platform
