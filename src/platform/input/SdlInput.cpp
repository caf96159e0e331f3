/*
 * Translates SDL events into queued changes and applies them to the input state when the engine
 * polls. HandleEvent converts keys, buttons and positions at once, with the window metrics of that
 * moment, and stores each change as a closure; Poll later runs the closures in arrival order. Held
 * keys, buttons and fingers are tracked beside the queue, so ReleaseAll can queue their release
 * without reading the input state.
 */
#include "platform/input/SdlInput.h"

#include <algorithm>

#include <SDL.h>

namespace Platform {

namespace {

std::int64_t FingerKey(const SDL_TouchFingerEvent& e) {
    // Finger ids are told apart per touch device, so both go into the key: device 2, finger 5
    // gives 2000011.
    return static_cast<std::int64_t>(e.touchId) * 1000003 + static_cast<std::int64_t>(e.fingerId);
}

// Keys and mouse buttons in one numbering, to pair a press with its release.
int KeyControl(KeyCode key) {
    return static_cast<int>(key);
}
int ButtonControl(int button) {
    // Button numbers start after the last key: with 64 key values the left button is control 64,
    // which no named key has.
    return static_cast<int>(KeyCode::Count) + button;
}

int ButtonIndex(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

KeyCode SdlInput::KeyFromSdl(std::int32_t key) {
    // Letters, digits and F1 to F12 are each consecutive both in SDL's key codes and in KeyCode,
    // so an offset is enough: SDLK_c is 2 past SDLK_a and gives A + 2, which is C.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

void SdlInput::SetWindowMetrics(const glm::ivec2& windowSize, const glm::ivec2& drawableSize) {
    // At least 1 each way, because MousePixels divides by the window size.
    _window = glm::max(windowSize, glm::ivec2(1));
    _drawable = glm::max(drawableSize, glm::ivec2(1));
}

glm::vec2 SdlInput::MousePixels(int x, int y) const {
    // The centre of the pointer's pixel, flipped to a bottom-left origin.
    const glm::vec2 scale = glm::vec2(_drawable) / glm::vec2(_window);
    // With a 540x960 window on a 1080x1920 drawable the scale is 2, so window pixel (0, 0) at the
    // top left becomes (1, 1919).
    return {(static_cast<float>(x) + 0.5f) * scale.x,
            static_cast<float>(_drawable.y) - (static_cast<float>(y) + 0.5f) * scale.y};
}

glm::vec2 SdlInput::TouchPixels(float x, float y) const {
    // SDL gives touch positions from 0 to 1 with y growing downwards, hence 1 - y: y = 0.25 on a
    // 960 pixel high drawable is 720.
    return {x * static_cast<float>(_drawable.x), (1.0f - y) * static_cast<float>(_drawable.y)};
}

int SdlInput::TouchId(std::int64_t finger, bool create) {
    if (auto it = _fingers.find(finger); it != _fingers.end()) return it->second;
    if (!create) return -1;
    // Takes the smallest id that is neither held by a finger nor listed in _liftedIds: with 0 and
    // 2 held, the next finger gets 1.
    for (int id = 0;; ++id) {
        const bool taken =
            std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& f) { return f.second == id; }) ||
            std::find(_liftedIds.begin(), _liftedIds.end(), id) != _liftedIds.end();
        if (!taken) {
            _fingers[finger] = id;
            return id;
        }
    }
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return true;
            const KeyCode key = KeyFromSdl(event.key.keysym.sym);
            if (key == KeyCode::None) return true;
            const bool down = event.type == SDL_KEYDOWN;
            _keysDown.set(static_cast<std::size_t>(key), down);
            // The control number goes in as a press or as a release, with -1 for the other; Poll
            // pairs the two by it.
            Queue([key, down](InputState& s) { s.SetKey(key, down); }, down ? KeyControl(key) : -1,
                  down ? -1 : KeyControl(key));
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            const glm::vec2 p = MousePixels(event.motion.x, event.motion.y);
            Queue([p](InputState& s) { s.SetMousePosition(p); });
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            const int button = ButtonIndex(event.button.button);
            if (button < 0) return true;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const glm::vec2 p = MousePixels(event.button.x, event.button.y);
            _buttonsDown.set(static_cast<std::size_t>(button), down);
            Queue(
                [p, button, down](InputState& s) {
                    s.SetMousePosition(p);
                    s.SetMouseButton(button, down);
                },
                down ? ButtonControl(button) : -1, down ? -1 : ButtonControl(button));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            const int id = TouchId(FingerKey(event.tfinger), event.type == SDL_FINGERDOWN);
            if (id < 0) return true;  // a move of a finger we never saw touch down
            const glm::vec2 p = TouchPixels(event.tfinger.x, event.tfinger.y);
            Queue([id, p](InputState& s) { s.SetTouch(id, p); });
            return true;
        }
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            const int id = TouchId(FingerKey(event.tfinger), false);
            if (id < 0) return true;
            const glm::vec2 p = TouchPixels(event.tfinger.x, event.tfinger.y);
            _fingers.erase(FingerKey(event.tfinger));
            _liftedIds.push_back(id);
            Queue([id, p](InputState& s) {
                // A lift carries a last position. SetTouch would start a new press for an id that
                // is not down, so HasTouch is asked before the move.
                if (s.HasTouch(id)) s.SetTouch(id, p);
                s.ReleaseTouch(id);
            });
            return true;
        }
        default:
            return false;
    }
}

// Queues the releases instead of changing the state at once, so a press still waiting in the queue
// is applied before its release and is seen for a frame. Touches need no control number for that:
// ReleaseTouch itself keeps a quick tap visible.
void SdlInput::ReleaseAll() {
    for (std::size_t k = 0; k < _keysDown.size(); ++k) {
        if (!_keysDown.test(k)) continue;
        const auto key = static_cast<KeyCode>(k);
        Queue([key](InputState& s) { s.SetKey(key, false); }, -1, KeyControl(key));
    }
    _keysDown.reset();
    for (int b = 0; b < InputState::kMouseButtons; ++b) {
        if (!_buttonsDown.test(static_cast<std::size_t>(b))) continue;
        Queue([b](InputState& s) { s.SetMouseButton(b, false); }, -1, ButtonControl(b));
    }
    _buttonsDown.reset();
    for (const auto& [finger, id] : _fingers) {
        _liftedIds.push_back(id);
        Queue([id = id](InputState& s) { s.ReleaseTouch(id); });
    }
    _fingers.clear();
}

void SdlInput::Poll(InputState& state) {
    // A click or key press quicker than a frame would go down and up unseen: its release, and whatever
    // came after it, waits for the next frame, so every press is seen down for at least one frame.
    std::vector<int> pressed;
    std::size_t applied = 0;
    // Press A, release A, press B within one frame applies only the first; the other two stay, in
    // order, for the next Poll, where pressed starts empty and the release goes through.
    for (; applied < _queued.size(); ++applied) {
        const Queued& q = _queued[applied];
        if (q.releases >= 0 && std::find(pressed.begin(), pressed.end(), q.releases) != pressed.end()) break;
        q.change(state);
        if (q.presses >= 0) pressed.push_back(q.presses);
    }
    _queued.erase(_queued.begin(), _queued.begin() + static_cast<std::ptrdiff_t>(applied));
    // Lifted ids have reached this frame; a new finger may take them from the next event on.
    _liftedIds.clear();
}

}  // namespace Platform
