#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputState.h"

union SDL_Event;

namespace Platform {

/// Keyboard, mouse and touch from SDL's events. Events are taken as the window pumps them and land, in
/// the order they came, at the start of the next frame that runs. Positions become screen pixels with
/// the origin at the bottom left: the mouse's window coordinates are scaled to the drawable (high-density
/// displays) and touches' normalised ones to the drawable's size. Real fingers get the smallest free
/// touch id; the mouse stays the mouse (the input state lets it act as a finger). Events SDL made up from
/// another device (a mouse from a touch or a touch from the mouse) are dropped, so nothing counts twice.
class SdlInput final : public InputSource {
public:
    /// The window's size in its own coordinates and its drawable's size in pixels.
    void SetWindowMetrics(const glm::ivec2& windowSize, const glm::ivec2& drawableSize);
    /// Takes one event; false when it is not an input event.
    bool HandleEvent(const SDL_Event& event);
    /// Lets go of every held key, button and touch at the next frame (the window lost focus or hid).
    void ReleaseAll();

    void Poll(InputState& state) override;

    /// Key labels for SDL key codes; `KeyCode::None` for keys the game has no name for.
    static KeyCode KeyFromSdl(std::int32_t sdlKey);

private:
    glm::vec2 MousePixels(int x, int y) const;
    glm::vec2 TouchPixels(float x, float y) const;
    int TouchId(std::int64_t finger, bool create);

    // A change for the next frame, and the key or button (`ControlId`) it presses or lets go of, if any.
    struct Queued {
        std::function<void(InputState&)> change;
        int presses = -1;
        int releases = -1;
    };
    void Queue(std::function<void(InputState&)> change, int presses = -1, int releases = -1) {
        _queued.push_back({std::move(change), presses, releases});
    }

    std::vector<Queued> _queued;
    glm::ivec2 _window{540, 960};
    glm::ivec2 _drawable{540, 960};
    std::map<std::int64_t, int> _fingers;  // SDL touch device and finger -> our touch id
    std::vector<int> _liftedIds;           // free again once the lift has reached a frame
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> _keysDown;
    std::bitset<InputState::kMouseButtons> _buttonsDown;
};

/// Several sources polled in turn each frame (the window's devices, then a script).
class InputSources final : public InputSource {
public:
    void Add(InputSource* source) {
        if (source) _sources.push_back(source);
    }
    void Poll(InputState& state) override {
        for (InputSource* s : _sources) s->Poll(state);
    }

private:
    std::vector<InputSource*> _sources;
};

}  // namespace Platform
