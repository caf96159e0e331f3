/*
 * Drives the recording cursor through queued mouse, key and touch changes and checks its fade,
 * glide, click animation and effect on the game's pointer. Start writes a small scene and the
 * cursor settings, starts the game and runs one frame, in which the canvas is spawned; the helpers
 * then read that canvas. Durations are checked by counting frames of 1/60 s, so the expected
 * values follow from the settings given to Start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "core/InputProxy.h"
#include "platform/input/Cursor.h"
#include "platform/input/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "tools/AdRecCanvas.h"
#include "tools/AdRecCursorController.h"

namespace {

using namespace Hypercasual::Template;
using namespace Hypercasual::Template::AdRec;
using Platform::InputState;
using Walkers::Test::GameFixture;

class AdRecCursorTest : public GameFixture {
protected:
    // The settings the tests vary; the rest are fixed in Start. With these defaults a full fade in
    // takes 30 frames and a full fade out 24.
    struct Values {
        bool isAdRec = true;
        bool replaceMousePos = false;
        float lerpValue = 0.9f;
        float showTime = 0.5f;
        float hideTime = 0.4f;
    };
    void Start(const Values& v) {
        WriteAsset("scenes/Game.json", R"({"objects": [
            {"name": "InputProxy", "components": [{"type": "InputProxy"}]},
            {"name": "AdRecCursor", "components": [{"type": "AdRecCursorController"}]}]})");
        WriteAsset(
            "HC_Settings/AdRecCursorSettings.json",
            fmt::format(
                R"({{"isAdRec": {}, "replaceMousePos": {}, "canvasPrefab": "templates/tools/AdRecCanvas.json",
            "cursorSprite": "ui/cursor.png", "scale": [1, 1], "showTime": {}, "hideTime": {}, "lerpValue": {},
            "angle": 0, "clickScale": 0.5, "clickInTime": 0.1, "clickStayTime": 0.1, "clickOutTime": 0.1,
            "clickInEase": "Linear", "clickOutEase": "Linear"}})",
                v.isAdRec, v.replaceMousePos, v.showTime, v.hideTime, v.lerpValue));
        StartGame();
        // (270, 480) is the centre of the screen, so the cursor begins at anchored position (0,
        // 0).
        Mouse({270, 480});
        Tick();
    }
    // Queues the move only: it takes effect in the next Tick, as do the button changes below.
    void Mouse(glm::vec2 position) {
        _input.Next([position](InputState& s) { s.SetMousePosition(position); });
    }
    void Button(int button, bool held) {
        _input.Next([button, held](InputState& s) { s.SetMouseButton(button, held); });
    }
    // Needs a live canvas, so it is valid only after Start with isAdRec on, and not between the
    // canvas being destroyed and the next frame.
    Platform::Image& Cursor() { return *AdRecCanvas::Instance()->CursorImage(); }
    float Alpha() { return Cursor().color().a; }
    // Measured from the centre, unlike the pointer: a mouse at (290, 500) gives (20, 20).
    glm::vec2 Position() { return Cursor().rectTransform()->anchoredPosition(); }
    AdRecCursorController& Controller() { return *AdRecCursorController::Instance(); }
    void StopAndReset() {
        _engine.reset();
        // Visibility is changed through a static call rather than through the engine, so it is put
        // back by hand before another start in the same test.
        Platform::Cursor::SetVisible(true);
    }
};

TEST_F(AdRecCursorTest, FadesInWhileTheRightButtonIsHeldAndOutWhenLetGo) {
    Start({});
    ASSERT_NE(AdRecCanvas::Instance(), nullptr) << "spawned on the first frame";
    EXPECT_EQ(Alpha(), 0.0f);
    Button(1, true);
    // 15 frames are 0.25 s, and 0.25 / 0.5 gives an alpha of 0.5.
    Tick(15);  // half of showTime
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
    Button(1, false);
    // 6 frames are 0.1 s, and 0.1 / 0.4 takes off 0.25. The fade out goes on from the alpha
    // reached, not from 1.
    Tick(6);  // a quarter of hideTime
    EXPECT_NEAR(Alpha(), 0.5f - 0.25f, 1e-4f);
    Tick(6);
    EXPECT_NEAR(Alpha(), 0.0f, 1e-4f);
    // Three more frames would take the alpha to about -0.125 if it weren't held at 0.
    Tick(3);
    EXPECT_EQ(Alpha(), 0.0f) << "clamped";
}

TEST_F(AdRecCursorTest, ZeroFadeTimesSwitchAtOnceWithoutDividingByZero) {
    Start({.showTime = 0.0f, .hideTime = 0.0f});
    Button(1, true);
    Tick();
    EXPECT_EQ(Alpha(), 1.0f);
    // With both the frame time and the fade time at zero, a plain division would be 0 / 0. Time
    // has to run again before the fade out can be seen.
    Platform::Time::SetTimeScale(0.0f);
    Tick();
    EXPECT_EQ(Alpha(), 1.0f) << "no time, no change (and no NaN)";
    Platform::Time::SetTimeScale(1.0f);
    Button(1, false);
    Tick();
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(AdRecCursorTest, SitsOnThePointerWhileInvisibleAndGlidesWhileVisible) {
    struct Case {
        float lerpValue;
        float afterOneSecond;  // of a 100-pixel move
    };
    // lerpValue is the share of the distance covered in one second, not in one frame: 0.9 covers
    // 90 of 100 pixels in 60 frames. At 1 the cursor arrives, at 0 it stays put.
    for (const Case& c : {Case{0.9f, 90.0f}, Case{1.0f, 100.0f}, Case{0.0f, 0.0f}, Case{0.5f, 50.0f}}) {
        SCOPED_TRACE(c.lerpValue);
        // A showTime of one frame makes the cursor fully visible after a single Tick, so the glide
        // is measured from a known start.
        Start({.lerpValue = c.lerpValue, .showTime = 1.0f / 60.0f});
        Mouse({290, 500});
        Tick();
        EXPECT_EQ(Position(), glm::vec2(20, 20)) << "invisible: exactly on the pointer, from the centre";
        Button(1, true);
        Tick();  // visible from here on
        Mouse({390, 500});
        Tick(60);
        EXPECT_NEAR(Position().x, 20.0f + c.afterOneSecond, 0.05f);
        EXPECT_EQ(Position().y, 20.0f);
        StopAndReset();
    }
}

TEST_F(AdRecCursorTest, AFrameWithoutGameTimeNeitherFadesNorMoves) {
    Start({});
    Button(1, true);
    Tick(15);
    const glm::vec2 before = Position();
    // The button is still held and the pointer moves away, so both a fade and a glide would show
    // here if they ran without game time.
    Platform::Time::SetTimeScale(0.0f);
    Mouse({500, 100});
    Tick(10);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
    EXPECT_EQ(Position(), before);
}

TEST_F(AdRecCursorTest, ReplacingThePointerGivesTheCursorsHotSpotEvenWhileAFingerTouches) {
    Start({.replaceMousePos = true});
    // The finger is far from the cursor, so the two possible answers can't be confused.
    _input.Next([](InputState& s) { s.SetTouch(0, {10, 900}); });
    Tick();
    const glm::vec3 pointer = InputProxy::Instance()->GetMousePos();
    EXPECT_EQ(pointer, Cursor().rectTransform()->WorldPosition());
    EXPECT_EQ(pointer, glm::vec3(270, 480, 0)) << "the cursor holds still where it was";
    StopAndReset();

    // With the tool off there is no cursor: the real pointer serves.
    Start({.isAdRec = false, .replaceMousePos = true});
    EXPECT_EQ(AdRecCanvas::Instance(), nullptr);
    _input.Next([](InputState& s) { s.SetTouch(0, {10, 900}); });
    Tick();
    EXPECT_EQ(InputProxy::Instance()->GetMousePos(), glm::vec3(10, 900, 0));
}

TEST_F(AdRecCursorTest, AMiddleClickPressesAndASecondOneDuringThePressChangesNothing) {
    // Returns how many frames a click lasts, counting the one in which the button goes down. The
    // limit of 120 ends the loop if the click never does.
    auto framesToRelease = [this](bool clickAgain) {
        Start({});
        Button(2, true);
        Tick();
        Button(2, false);
        EXPECT_TRUE(Controller().IsCursorClicking());
        int frames = 1;
        for (; Controller().IsCursorClicking() && frames < 120; ++frames) {
            // Seven frames have run: the one with the press and six more, which are the 0.1 s of
            // clickInTime.
            if (frames == 7) {
                EXPECT_NEAR(Cursor().transform().localScale().x, 0.5f, 1e-4f) << "pressed in after 0.1 s";
                if (clickAgain) Button(2, true);
            }
            if (frames == 8 && clickAgain) Button(2, false);
            Tick();
        }
        EXPECT_EQ(Cursor().transform().localScale(), glm::vec3(1, 1, 0));
        StopAndReset();
        return frames;
    };
    const int once = framesToRelease(false);
    EXPECT_GE(once, 18);  // in, stay and out: 0.3 s
    EXPECT_LE(once, 21);
    // An equal count shows that the second click neither restarts nor lengthens the first.
    EXPECT_EQ(framesToRelease(true), once);
}

TEST_F(AdRecCursorTest, CFlipsTheSystemPointerAndACanvasThatGoesComesBack) {
    Start({});
    ASSERT_TRUE(Platform::Cursor::visible());
    // Press runs one frame with the key down and one with it up. A flip on both would cancel out,
    // so this also shows that only one of them counts.
    Press({Platform::KeyCode::C});
    EXPECT_FALSE(Platform::Cursor::visible());
    Press({Platform::KeyCode::C});
    EXPECT_TRUE(Platform::Cursor::visible());

    Platform::DestroyImmediate(&AdRecCanvas::Instance()->gameObject());
    EXPECT_EQ(AdRecCanvas::Instance(), nullptr);
    Tick();
    EXPECT_NE(AdRecCanvas::Instance(), nullptr);
    // The controller has to take up the new canvas and not keep the destroyed one.
    EXPECT_EQ(Controller().Canvas(), AdRecCanvas::Instance());
}

TEST_F(AdRecCursorTest, OffMeansNoCanvasAndNoPerFrameWork) {
    Start({.isAdRec = false});
    Tick(3);
    EXPECT_EQ(AdRecCanvas::Instance(), nullptr);
    EXPECT_EQ(AdRecCursorController::Instance(), nullptr) << "its object is inactive";
}

}  // namespace
