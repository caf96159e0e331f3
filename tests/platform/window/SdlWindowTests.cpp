/*
 * Drives the SDL window and input with made-up events on SDL's offscreen driver, so no display is
 * needed, and checks when the game pauses and when it is asked to quit. Push and the tests put
 * events on SDL's own queue; Frame pumps them through the window into the input, then polls the
 * input into the state the tests read.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "platform/input/SdlInput.h"
#include "platform/window/SdlWindow.h"

namespace {

using namespace Platform;

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the window is made, as SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions options;
        options.offscreen = true;
        options.width = 120;
        options.height = 200;
        _window = std::make_unique<SdlWindow>(options);
    }
    void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so this field is written just for window events.
        if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }
    void Frame() {
        // Pumping comes before polling, so an event pushed ahead of Frame shows in that same
        // frame.
        _window->PumpEvents(&_input);
        _state.BeginFrame(_time += 1.0 / 60.0);
        _input.Poll(_state);
    }
    std::unique_ptr<SdlWindow> _window;
    SdlInput _input;
    InputState _state;
    double _time = 0.0;
};

TEST_F(SdlWindowTest, TheGamePausesWhileMinimisedOrAwayAndLetsGoOfHeldKeys) {
    EXPECT_EQ(_window->drawableSize(), glm::ivec2(120, 200));
    EXPECT_FALSE(_window->vsync());  // offscreen presents never wait
    // No key-up is ever pushed for this key, so its release at the end can come only from the
    // pauses.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LSHIFT;
    SDL_PushEvent(&key);
    Frame();
    ASSERT_TRUE(_state.Key(KeyCode::LeftShift));

    struct Step {
        const char* name;
        Uint32 type;
        Uint8 windowEvent;
        bool paused;
    };
    const Step steps[] = {
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
        {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
        {"sent to the background", SDL_APP_WILLENTERBACKGROUND, 0, true},
        {"back in front", SDL_APP_DIDENTERFOREGROUND, 0, false},
        {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, true},
        {"shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, false},
    };
    // The rows share one window and alternate between pausing and resuming, so an event that
    // changed nothing would fail its row.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Push(s.type, s.windowEvent);
        Frame();
        EXPECT_EQ(_window->paused(), s.paused);
    }
    // Pausing let go of the key, so it cannot stick through the pause.
    EXPECT_FALSE(_state.Key(KeyCode::LeftShift));
    EXPECT_FALSE(_window->quitRequested());
}

TEST_F(SdlWindowTest, TheCloseButtonAndTheSystemAskToQuit) {
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    Frame();
    EXPECT_TRUE(_window->quitRequested());
    // A new window starts without a quit request, so SDL_QUIT is tested by itself. The old one is
    // destroyed first, so the two never exist together.
    _window.reset();
    SetUp();
    Push(SDL_QUIT);
    Frame();
    EXPECT_TRUE(_window->quitRequested());
}

}  // namespace
