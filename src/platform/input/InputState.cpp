/*
 * Turns raw device writes into a finger list that tells presses, moves and lifts apart by
 * comparing this frame with the last. BeginFrame keeps a copy of the ending frame; after it the
 * pointer setters change the current values and mark the derived list stale. Fingers rebuilds that
 * list on the next read and hands out the cached one until another such write. Touches and the
 * mouse finger draw order numbers from one counter, and that number, together with the id for
 * touches, decides whether two frames hold the same press.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/loop/Engine.h"

namespace Platform {

namespace {
const RawTouch* Find(const std::vector<RawTouch>& touches, int id) {
    auto it = std::find_if(touches.begin(), touches.end(), [id](const RawTouch& t) { return t.id == id; });
    return it == touches.end() ? nullptr : &*it;
}

// The same press in another frame: devices reuse ids, so a lifted id touching down again is a new press.
const RawTouch* FindSame(const std::vector<RawTouch>& touches, const RawTouch& touch) {
    const RawTouch* found = Find(touches, touch.id);
    return found && found->order == touch.order ? found : nullptr;
}

Finger MakeFinger(const RawTouch& touch, const glm::vec2& last, bool isMouse, double now,
                  float densityScale) {
    Finger f;
    f.id = isMouse ? Finger::kMouseId : touch.id;
    f.isMouse = isMouse;
    f.screenPosition = touch.position;
    f.startScreenPosition = touch.start;
    f.lastScreenPosition = last;
    f.screenDelta = touch.position - last;
    f.scaledDelta = f.screenDelta / densityScale;
    // Clamped so that a clock reading earlier than the touch-down time gives age 0, not a negative
    // age.
    f.age = static_cast<float>(std::max(0.0, now - touch.downTime));
    return f;
}
}  // namespace

void InputState::BeginFrame() {
    BeginFrame(Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0.0);
}

void InputState::BeginFrame(double unscaledTime) {
    // The mouse finger of the ending frame must be settled before it becomes the previous one, even if
    // nobody read the fingers in that frame.
    SyncMouseFinger();
    _previousKeys = _keys;
    _previousMouse = _mouse;
    _previousTouches = _touches;
    _previousMouseTouch = _mouseTouch;
    // Erased only after the copies are taken: a tap lifted in its own frame stays in
    // _previousTouches but leaves _touches, which makes Fingers report it as up in the new frame.
    std::erase_if(_touches, [](const RawTouch& t) { return t.releasePending; });
    _now = unscaledTime;
    Invalidate();
}

void InputState::SetMouseButton(int button, bool down) {
    if (!InRange(button)) return;
    _mouse[static_cast<std::size_t>(button)] = down;
    Invalidate();
}

void InputState::SetMousePosition(const glm::vec2& pixels) {
    _mousePosition = pixels;
    Invalidate();
}

RawTouch* InputState::FindTouch(int id) {
    auto it = std::find_if(_touches.begin(), _touches.end(), [id](const RawTouch& t) { return t.id == id; });
    return it == _touches.end() ? nullptr : &*it;
}

void InputState::SetTouch(int id, const glm::vec2& pixels) {
    // Negative ids are reserved for the mouse finger.
    if (id < 0) throw std::invalid_argument("touch id must be 0 or more, got " + std::to_string(id));
    if (RawTouch* touch = FindTouch(id)) {
        touch->position = pixels;
        // Down again before a same-frame lift took effect: the device's latest word is "down".
        touch->releasePending = false;
    } else {
        // A lifted id that comes back gets a fresh order. If id 3 had order 5 and lands again as
        // order 9 in the same frame, Fingers lists the old press as up and the new one as down.
        _touches.push_back(RawTouch{id, pixels, pixels, _now, _nextOrder++, false});
    }
    Invalidate();
}

bool InputState::ReleaseTouch(int id) {
    RawTouch* touch = FindTouch(id);
    if (!touch || touch->releasePending) return false;
    // A press the previous frame already held can go at once, since its copy there still yields
    // the up finger. A newer one has no such copy and must stay until BeginFrame makes it.
    if (FindSame(_previousTouches, *touch)) {
        std::erase_if(_touches, [id](const RawTouch& t) { return t.id == id; });
    } else {
        touch->releasePending = true;
    }
    Invalidate();
    return true;
}

bool InputState::HasTouch(int id) const {
    const RawTouch* touch = Find(_touches, id);
    return touch && !touch->releasePending;
}

void InputState::SetScreen(const ScreenMetrics& metrics) {
    _screen = metrics;
    Invalidate();
}

void InputState::SyncMouseFinger() const {
    // A touch still waiting for its release counts too, so the mouse finger cannot appear before
    // that touch has left.
    const bool wanted = MouseButton(0) && _touches.empty();
    if (!wanted) {
        _mouseTouch.reset();
    } else if (_mouseTouch) {
        _mouseTouch->position = _mousePosition;
    } else {
        _mouseTouch = RawTouch{Finger::kMouseId, _mousePosition, _mousePosition, _now, _nextOrder++, false};
    }
}

const std::vector<Finger>& InputState::Fingers() const {
    if (_fingersValid) return _fingers;
    SyncMouseFinger();
    const float scale = _screen.DensityScale();
    std::vector<std::pair<std::uint64_t, Finger>> listed;

    auto addCurrent = [&](const RawTouch& touch, const RawTouch* previous, bool isMouse) {
        // Without a previous copy the last position is the current one, so a new press starts with
        // zero delta.
        Finger f = MakeFinger(touch, previous ? previous->position : touch.position, isMouse, _now, scale);
        f.down = previous == nullptr;
        listed.emplace_back(touch.order, f);
    };
    for (const RawTouch& touch : _touches) addCurrent(touch, FindSame(_previousTouches, touch), false);
    if (_mouseTouch) {
        const bool same = _previousMouseTouch && _previousMouseTouch->order == _mouseTouch->order;
        addCurrent(*_mouseTouch, same ? &*_previousMouseTouch : nullptr, true);
    }

    auto addReleased = [&](const RawTouch& touch, bool isMouse) {
        Finger f = MakeFinger(touch, touch.position, isMouse, _now, scale);
        f.up = true;
        listed.emplace_back(touch.order, f);
    };
    for (const RawTouch& touch : _previousTouches) {
        if (!FindSame(_touches, touch)) addReleased(touch, false);
    }
    if (_previousMouseTouch && !(_mouseTouch && _mouseTouch->order == _previousMouseTouch->order))
        addReleased(*_previousMouseTouch, true);

    // Released fingers were appended after the current ones, so the sort is what restores
    // touch-down order.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    _fingers.clear();
    for (auto& entry : listed) _fingers.push_back(entry.second);
    _fingersValid = true;
    return _fingers;
}

}  // namespace Platform
