#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/SdlInput.h"

namespace {

using namespace Platform;

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

/// One frame of the engine's input: the state starts from the last one and the source writes into it.
class SdlInputTest : public ::testing::Test {
protected:
    void Frame() {
        _state.BeginFrame(_time += 1.0 / 60.0);
        _input.Poll(_state);
    }
    SdlInput _input;
    InputState _state;
    double _time = 0.0;
};

TEST_F(SdlInputTest, KeysByLabelWithRepeatsIgnored) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {{SDLK_a, KeyCode::A},
                          {SDLK_z, KeyCode::Z},
                          {SDLK_0, KeyCode::Alpha0},
                          {SDLK_9, KeyCode::Alpha9},
                          {SDLK_LSHIFT, KeyCode::LeftShift},
                          {SDLK_F12, KeyCode::F12},
                          {SDLK_ESCAPE, KeyCode::Escape},
                          {SDLK_KP_5, KeyCode::None}};
    for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyFromSdl(c.sdl), c.key);

    _input.HandleEvent(Key(SDL_KEYDOWN, SDLK_LSHIFT));
    _input.HandleEvent(Key(SDL_KEYDOWN, SDLK_w));
    Frame();
    EXPECT_TRUE(_state.KeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(_state.KeyDown(KeyCode::W));  // both in the same frame, as they came
    _input.HandleEvent(Key(SDL_KEYDOWN, SDLK_w, true));
    Frame();
    EXPECT_TRUE(_state.Key(KeyCode::W));
    EXPECT_FALSE(_state.KeyDown(KeyCode::W));
    _input.HandleEvent(Key(SDL_KEYUP, SDLK_w));
    Frame();
    EXPECT_TRUE(_state.KeyUp(KeyCode::W));
}

TEST_F(SdlInputTest, TheMouseIsInDrawablePixelsFromTheBottomLeftAndActsAsAFinger) {
    _input.SetWindowMetrics({540, 960}, {1080, 1920});  // a high-density display
    _input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0));
    Frame();
    EXPECT_TRUE(_state.MouseButtonDown(0));
    EXPECT_EQ(_state.MousePosition(), glm::vec2(1.0f, 1919.0f));  // the top-left pixel's centre
    ASSERT_EQ(_state.Fingers().size(), 1u);
    EXPECT_TRUE(_state.Fingers()[0].isMouse);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 539;
    move.motion.y = 959;
    _input.HandleEvent(move);
    _input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 539, 959));
    Frame();
    EXPECT_TRUE(_state.MouseButtonUp(0));
    EXPECT_EQ(_state.MousePosition(), glm::vec2(1079.0f, 1.0f));
    // Made up by SDL from a touch: not a second pointer.
    _input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_FALSE(_state.MouseButton(0));
}

TEST_F(SdlInputTest, FingersTakeTheSmallestFreeIdAndQuickTapsAreKept) {
    _input.SetWindowMetrics({100, 200}, {100, 200});
    _input.HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
    _input.HandleEvent(Finger(SDL_FINGERDOWN, 90, 0.5f, 0.5f));
    Frame();
    ASSERT_EQ(_state.Touches().size(), 2u);
    EXPECT_EQ(_state.Touches()[0].id, 0);
    EXPECT_EQ(_state.Touches()[0].position, glm::vec2(25.0f, 150.0f));
    EXPECT_EQ(_state.Touches()[1].id, 1);
    // The first lifts and a new finger lands in the same frame: it must not take over the lifted touch.
    _input.HandleEvent(Finger(SDL_FINGERUP, 77, 0.25f, 0.25f));
    _input.HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.9f, 0.75f));
    _input.HandleEvent(Finger(SDL_FINGERMOTION, 90, 0.6f, 0.5f));
    Frame();
    EXPECT_FALSE(_state.HasTouch(0));
    EXPECT_TRUE(_state.HasTouch(1));
    EXPECT_TRUE(_state.HasTouch(2));
    EXPECT_EQ(_state.Touches().back().position, glm::vec2(90.0f, 50.0f));
    // Now id 0 is free again.
    _input.HandleEvent(Finger(SDL_FINGERDOWN, 6, 0.1f, 0.1f));
    Frame();
    EXPECT_TRUE(_state.HasTouch(0));
    // A tap down and up between two frames still shows for one frame.
    _input.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.3f, 0.3f));
    _input.HandleEvent(Finger(SDL_FINGERUP, 8, 0.3f, 0.3f));
    Frame();
    bool tapped = false;
    for (const auto& f : _state.Fingers()) tapped |= f.id == 3 && f.down;
    EXPECT_TRUE(tapped);
    // Touches SDL made from the mouse are the mouse's business.
    _input.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    Frame();
    EXPECT_EQ(_state.Touches().size(), 3u);
}

TEST_F(SdlInputTest, LettingGoReleasesEverythingHeld) {
    _input.HandleEvent(Key(SDL_KEYDOWN, SDLK_r));
    _input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
    _input.HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    Frame();
    _input.ReleaseAll();
    Frame();
    EXPECT_TRUE(_state.KeyUp(KeyCode::R));
    EXPECT_TRUE(_state.MouseButtonUp(1));
    EXPECT_TRUE(_state.Touches().empty());
}

}  // namespace

namespace {

// A click or a key press quicker than a frame (down and up between two polls) is still seen down for a
// frame, then up in the next; what came after the release waits with it.
TEST_F(SdlInputTest, APressAndItsReleaseInOneFrameAreSeenInTwo) {
    _input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
    _input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 200));
    _input.HandleEvent(Key(SDL_KEYDOWN, SDLK_r));
    _input.HandleEvent(Key(SDL_KEYUP, SDLK_r));
    Frame();
    EXPECT_TRUE(_state.MouseButton(0)) << "the click is down for its first frame";
    EXPECT_FALSE(_state.KeyDown(KeyCode::R)) << "what came after the release waits with it";
    Frame();
    EXPECT_FALSE(_state.MouseButton(0));
    EXPECT_TRUE(_state.KeyDown(KeyCode::R));
    Frame();
    EXPECT_FALSE(_state.Key(KeyCode::R));
    EXPECT_TRUE(_state.KeyUp(KeyCode::R));
    Frame();
    EXPECT_FALSE(_state.KeyUp(KeyCode::R));

    // A press and release of different controls in one frame stay together.
    _input.HandleEvent(Key(SDL_KEYDOWN, SDLK_a));
    Frame();
    _input.HandleEvent(Key(SDL_KEYUP, SDLK_a));
    _input.HandleEvent(Key(SDL_KEYDOWN, SDLK_b));
    Frame();
    EXPECT_TRUE(_state.KeyUp(KeyCode::A));
    EXPECT_TRUE(_state.KeyDown(KeyCode::B));
}

}  // namespace
