/*
 * Plays touches and mouse input into small UI scenes, frame by frame, and checks which object
 * takes a finger and what the controls then do. Scenes are built from JSON whose buttons name
 * operations on a Recorder component, so the order of its calls shows what the UI raised. Input is
 * set first and takes effect in the next Frame(); checks come after that. Operations and types
 * must be registered before a scene is built, because authored calls are resolved while the JSON
 * is read. The later tests cover hit order between canvases, the press animation, tints and the
 * slider.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/TypeRegistry.h"
#include "platform/input/Finger.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiOperations.h"

namespace {

using Platform::Button;
using Platform::GameObject;
using Platform::InputState;
using UiTest::Node;
using UiTest::ScreenCanvas;

/// Records what the UI calls, and what world input would have seen of finger 0 in Update and LateUpdate.
class Recorder final : public Platform::Component {
public:
    PLATFORM_TYPE(Recorder)
    void Press() { calls.push_back("press"); }
    void Click() { calls.push_back("click"); }
    // Lets a test see what the UI does with an operation that throws.
    void Boom() { throw std::runtime_error("boom"); }
    std::vector<std::string> calls;
    // One entry for each frame the component has lived through, so back() is the latest frame and
    // front() the first.
    std::vector<bool> overInUpdate, overInLateUpdate;

protected:
    void Update() override { overInUpdate.push_back(Ui().IsPointerOverUI(0)); }
    void LateUpdate() override { overInLateUpdate.push_back(Ui().IsPointerOverUI(0)); }

private:
    // Looked up on each call, so it is the system of the engine that is current now, also after a
    // restart.
    static Platform::UiSystem& Ui() { return Platform::Engine::Current().System<Platform::UiSystem>(); }
};

class EventSystemTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        // The names that "method" may use in the JSON. A name that is not registered is an error
        // when the scene is read, not when the button is pressed.
        Platform::UiOperations::Register<Recorder>("Press", &Recorder::Press);
        Platform::UiOperations::Register<Recorder>("Click", &Recorder::Click);
        Platform::UiOperations::Register<Recorder>("Boom", &Recorder::Boom);
        UiFixture::SetUp();
    }
    void RegisterTypes(Platform::TypeRegistry& types) override {
        // The base types come first; the scenes need them next to the Recorder.
        UiFixture::RegisterTypes(types);
        types.Register<Recorder>();
    }

    // A 1080x1920 screen at the reference size: canvas units are pixels, the centre is (540, 960).
    // Play: 340..740 x 320..480. Locked: 340..740 x 600..760. Panel (no control): the lower half.
    // `playPress`: the Play button's own "onPress" list in place of the recorder's press.
    void BuildScreen(const std::string& playPress = "") {
        // The target is an object's id, then the type of the component on it that has the
        // operation.
        const std::string press = R"("onPress": [{"target": "#recorder/Recorder", "method": "Press"}])";
        const std::string click = R"("onClick": [{"target": "#recorder/Recorder", "method": "Click"}])";
        const std::string calls = press + ", " + click;
        // Only Play's press list can be replaced; its click list and both lists of Locked stay
        // with the recorder.
        const std::string playCalls = (playPress.empty() ? press : playPress) + ", " + click;
        // Play and Locked are children of Panel, so they lie in front of it and take hits where
        // they overlap. Backdrop fills the screen but has raycastTarget off, so the upper half
        // belongs to the world. Label covers Play, yet a hit there still counts as Play's.
        Build(
            R"({"name": "Root", "children": [{"id": "recorder", "name": "Recorder", "components": [{"type": "Recorder"}]},)" +
            ScreenCanvas(
                Node("Backdrop", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                     R"({"type": "Image", "raycastTarget": false})") +
                "," +
                Node("Panel", R"("anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0])",
                     R"({"type": "Image"})",
                     Node("Play", R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                       "sizeDelta": [400, 160], "anchoredPosition": [0, 320])",
                          R"({"type": "Image"}, {"type": "Button", )" + playCalls + "}",
                          Node("Label", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                               R"({"type": "Text", "text": "Play"})")) +
                         "," +
                         Node("Locked", R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                         "sizeDelta": [400, 160], "anchoredPosition": [0, 600])",
                              R"({"type": "Image"}, {"type": "Button", "interactable": false, )" + calls +
                                  "}"))) +
            "]}");
        // Plain pointers into the scene just built. They must be fetched again after a rebuild.
        recorder = UiTest::FindObject("Recorder")->GetComponent<Recorder>();
        play = UiTest::FindObject("Play")->GetComponent<Button>();
    }

    Recorder* recorder = nullptr;
    Button* play = nullptr;
    // One point for each kind of hit: on Play, on Locked, on Panel beside both buttons, and at y
    // 1500, above Panel's top edge at 960, where only Backdrop lies.
    const glm::vec2 onPlay{540, 400};
    const glm::vec2 onLocked{540, 680};
    const glm::vec2 onPanel{100, 100};
    const glm::vec2 onWorld{540, 1500};
};

TEST_F(EventSystemTest, TapOnAButtonPressesThenClicks) {
    BuildScreen();
    Down(0, onPlay);
    Frame();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press"}));
    EXPECT_TRUE(play->IsPressed());
    Up(0);
    Frame();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press", "click"}));
    EXPECT_FALSE(play->IsPressed());
    // The finger was the UI's in every phase of both frames, and is no one's after.
    EXPECT_EQ(recorder->overInUpdate, (std::vector<bool>{true, true}));
    EXPECT_EQ(recorder->overInLateUpdate, (std::vector<bool>{true, true}));
    // The frame after the release: the finger is gone, so the world sees nothing over the UI.
    Frame();
    EXPECT_FALSE(recorder->overInUpdate.back());
}

TEST_F(EventSystemTest, PressAndReleaseCases) {
    struct Case {
        const char* name;
        // One input change per frame; a null entry is a frame in which nothing new happens.
        std::vector<std::function<void(InputState&)>> frames;
        std::vector<std::string> calls;
        // Checked in the first frame only, when the touch goes down.
        bool overUiAtDown;
    };
    // The inner lambda copies the point, because the parameter is gone by the time the frame runs.
    auto down = [](glm::vec2 p) { return [=](InputState& s) { s.SetTouch(0, p); }; };
    // Setting the position of a touch that is already down moves it, so a move is the same call.
    auto move = down;
    auto up = [](InputState& s) { s.ReleaseTouch(0); };
    // A click needs the press and the release on the same button; what the finger does in between
    // does not matter. The point (540, 1200) is above Panel, so sliding there leaves the UI
    // altogether. A finger that began on the world raises nothing, even when it is lifted on Play.
    const Case cases[] = {
        {"slide off and lift: no click", {down(onPlay), move({540, 1200}), up}, {"press"}, true},
        {"slide off and back: click",
         {down(onPlay), move({540, 1200}), move({600, 450}), up},
         {"press", "click"},
         true},
        {"lift on another button: no click", {down(onPlay), move(onLocked), up}, {"press"}, true},
        {"not interactable: taken, nothing raised", {down(onLocked), up}, {}, true},
        {"a panel without a control: taken", {down(onPanel), up}, {}, true},
        {"the world's finger sliding onto a button", {down(onWorld), move(onPlay), up}, {}, false},
        {"a quick tap inside one frame",
         {[&](InputState& s) {
              // Down and up reach the UI in a single input step, and neither the press nor the
              // click may be lost.
              s.SetTouch(0, onPlay);
              s.ReleaseTouch(0);
          },
          nullptr},
         {"press", "click"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new run and scene, so the recorder starts with no calls and no finger
        // is left over.
        Restart();
        BuildScreen();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            input.Next(c.frames[i]);
            Frame();
            if (i == 0) {
                EXPECT_EQ(recorder->overInUpdate.back(), c.overUiAtDown);
            }
        }
        EXPECT_EQ(recorder->calls, c.calls);
        EXPECT_FALSE(play->IsPressed());
    }
}

TEST_F(EventSystemTest, InteractableSwitchedOffWhileHeldCancelsTheClick) {
    BuildScreen();
    Down(0, onPlay);
    Frame();
    // Takes effect at once: the button is no longer pressed even before the next frame.
    play->SetInteractable(false);
    EXPECT_FALSE(play->IsPressed());
    Up(0);
    Frame();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press"}));
    // A button made interactable again works on the next press.
    play->SetInteractable(true);
    Down(0, onPlay);
    Frame();
    Up(0);
    Frame();
    // The second tap adds one press and one click; the cancelled click does not turn up late.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press", "press", "click"}));
}

TEST_F(EventSystemTest, DisabledButtonComponentLetsThePressThroughToWhatIsBehind) {
    BuildScreen();
    // Only the Button component is off. Unlike a button that is not interactable, it no longer
    // stops the finger, which goes on to Panel, and Panel has nothing to call.
    play->SetEnabled(false);
    Down(0, onPlay);
    Frame();
    Up(0);
    Frame();
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(recorder->overInUpdate.front());  // the panel behind still takes it
    // Hidden: the button's object is inactive, so nothing of it takes hits.
    play->SetEnabled(true);
    play->gameObject().SetActive(false);
    // Asked without a frame in between, so hiding an object changes the hit test straight away.
    EXPECT_EQ(ui().Raycast(onPlay), UiTest::FindObject("Panel"));
}

TEST_F(EventSystemTest, FingersAreTrackedApartAndTheMouseIsOneMore) {
    BuildScreen();
    // The mouse is parked away from the UI, because a hovering mouse would count in the checks
    // made after the fingers are lifted.
    input.Next([&](InputState& s) { s.SetMousePosition(onWorld); });
    input.Next([&](InputState& s) {
        s.SetTouch(0, onWorld);
        s.SetTouch(1, onPlay);
    });
    Frame();
    EXPECT_FALSE(ui().IsPointerOverUI(0));
    EXPECT_TRUE(ui().IsPointerOverUI(1));
    // Without an id the question is whether any pointer is over the UI; finger 1 is enough,
    // although finger 0 is not.
    EXPECT_TRUE(ui().IsPointerOverUI());
    EXPECT_FALSE(ui().IsPointerOverUI(7));  // no such finger
    Up(0);
    Up(1);
    Frame();
    // Finger 0 was on the world and adds nothing to the list.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press", "click"}));
    Frame();
    EXPECT_FALSE(ui().IsPointerOverUI());

    // The held mouse button is a finger; with no finger, the hovering mouse counts by position.
    input.Next([&](InputState& s) { s.SetMousePosition(onPlay); });
    Frame();
    EXPECT_TRUE(ui().IsPointerOverUI());
    // The mouse answers under its own id even while no button is held.
    EXPECT_TRUE(ui().IsPointerOverUI(Platform::Finger::kMouseId));
    input.Next([&](InputState& s) { s.SetMouseButton(0, true); });
    Frame();
    input.Next([&](InputState& s) { s.SetMouseButton(0, false); });
    Frame();
    // Pressing and releasing mouse button 0 raises the same calls as a tap.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press", "click", "press", "click"}));
    input.Next([&](InputState& s) { s.SetMousePosition(onWorld); });
    Frame();
    EXPECT_FALSE(ui().IsPointerOverUI());
}

TEST_F(EventSystemTest, EventSystemComponentAnswersTheSameQueries) {
    BuildScreen();
    auto* events = UiTest::FindObject("Recorder")->AddComponent<Platform::EventSystem>();
    // The queries take a screen position, a finger id or nothing. Panel counts as UI here although
    // it has no control.
    EXPECT_TRUE(events->IsPointerOverUI(onPanel));
    EXPECT_FALSE(events->IsPointerOverUI(onWorld));
    EXPECT_EQ(events->Raycast(onPlay), &play->gameObject());
    // Locked is not interactable but still takes the finger.
    Down(0, onLocked);
    Frame();
    EXPECT_TRUE(events->IsPointerOverUI(0));
    EXPECT_TRUE(events->IsPointerOverUI());
}

TEST_F(EventSystemTest, CodeSubscribersRunAfterTheAuthoredCalls) {
    BuildScreen();
    // Each entry notes how many authored calls had run when the subscriber was called. "code press
    // 1" means the recorder's press was already in; had the subscriber gone first, it would read
    // 0.
    std::vector<std::string> order;
    auto pressed = play->Pressed.Subscribe(
        [&] { order.push_back("code press " + std::to_string(recorder->calls.size())); });
    auto clicked = play->Clicked.Subscribe(
        [&] { order.push_back("code click " + std::to_string(recorder->calls.size())); });
    Down(0, onPlay);
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"code press 1", "code click 2"}));
}

TEST_F(EventSystemTest, AThrowingOperationIsLoggedAndTheRestStillRun) {
    // The second target names only the object, so the component that has "Press" is found among
    // those on it. It follows the throwing call to show that the list goes on.
    BuildScreen(R"("onPress": [{"target": "#recorder/Recorder", "method": "Boom"},
                              {"target": "#recorder", "method": "Press"}])");
    Down(0, onPlay);
    Frame();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press"}));
    // Logged once, naming the list, the button, the operation and the exception's text.
    EXPECT_EQ(ErrorsContaining("Exception in onPress of 'Play' calling Recorder.Boom: boom"), 1);
}

TEST_F(EventSystemTest, ADestroyedButtonEndsItsPressQuietly) {
    BuildScreen();
    Down(0, onPlay);
    Frame();
    // `play` dangles from here on, so the rest of the test looks only at the recorder and the
    // error log.
    Platform::DestroyImmediate(&play->gameObject());
    Up(0);
    Frame();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"press"}));
    EXPECT_TRUE(_errors.empty());
}

TEST_F(EventSystemTest, AuthoredCallsAreCheckedWhenRead) {
    struct Case {
        const char* name;
        std::string call;
        // Part of the expected message. Where it starts with a path, the path leads to the faulty
        // entry, such as call 0 of the onClick list.
        std::string error;
    };
    const Case cases[] = {
        {"unregistered operation", R"({"target": "#recorder/Recorder", "method": "Explode"})",
         "/onClick/0/target: 'Recorder' has no UI operation 'Explode'"},
        {"object with no such operation", R"({"target": "#recorder", "method": "Explode"})",
         "/onClick/0/target: no component of '#recorder' has a UI operation 'Explode'"},
        {"no method", R"({"target": "#recorder/Recorder"})", "/onClick/0/method: a call needs the name"},
        {"dangling target", R"({"target": "#nobody", "method": "Click"})", "dangling reference '#nobody'"},
        {"unknown member", R"({"target": "#recorder/Recorder", "method": "Click", "args": 1})",
         "/onClick/0/args: unknown field 'args'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = R"({"name": "Root", "children": [
            {"id": "recorder", "name": "Recorder", "components": [{"type": "Recorder"}]},
            {"name": "B", "components": [{"type": "Button", "onClick": [)" +
                                 c.call + "]}]}]}";
        try {
            // The index of the case, 0 to 4, gives each scene a file name of its own.
            Build(json, std::string("templates/") + std::to_string(&c - cases) + ".json");
            // Reached only if Build accepted the call, since a DataError jumps past it.
            ADD_FAILURE() << "no error";
        } catch (const Platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST_F(EventSystemTest, FrontmostGraphicTakesTheHit) {
    // Low spans 290..790 x 710..1210 and LowOnTop, its later sibling, 490..590 x 910..1010. Corner
    // spans 600..1000 x 1000..1400 on a canvas with a higher sortingOrder.
    Build(R"({"name": "Root", "children": [)" +
          ScreenCanvas(Node("Low", R"("sizeDelta": [500, 500])", R"({"type": "Image"})") + "," +
                           Node("LowOnTop", R"("sizeDelta": [100, 100])", R"({"type": "Image"})"),
                       R"("sortingOrder": 0)") +
          "," + R"({"name": "High", "components": [{"type": "Canvas", "sortingOrder": 3}], "children": [)" +
          Node("Corner",
               R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 400],
                          "anchoredPosition": [600, 1000])",
               R"({"type": "Image"})") +
          "]}]}");
    struct Case {
        glm::vec2 at;
        const char* hit;  // null: nothing
    };
    // At (540, 960) the later sibling wins over Low. (700, 800) is inside Low alone. (620, 1020)
    // is inside both Low and Corner, and the higher canvas wins. (850, 1350) is in Corner alone,
    // and (10, 10) is in nothing.
    const Case cases[] = {{{540, 960}, "LowOnTop"},
                          {{700, 800}, "Low"},
                          {{620, 1020}, "Corner"},
                          {{850, 1350}, "Corner"},
                          {{10, 10}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit ? c.hit : "nothing");
        GameObject* hit = ui().Raycast(c.at);
        EXPECT_EQ(hit ? hit->name() : std::string("nothing"), c.hit ? c.hit : "nothing");
    }
    // A scaled-to-zero element (a star before it pops) takes no hits; a scaled one takes them over its
    // scaled area.
    UiTest::FindObject("LowOnTop")->transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(ui().Raycast({540, 960})->name(), "Low");
    UiTest::FindObject("LowOnTop")->transform().SetLocalScale({3, 3, 1});
    // Three times the size, LowOnTop spans 390..690 x 810..1110, so it now takes a point that was
    // Low's before.
    EXPECT_EQ(ui().Raycast({400, 850})->name(), "LowOnTop");
}

TEST_F(EventSystemTest, PressedButtonShrinksAndSpringsBackPastItsSize) {
    BuildScreen();
    Down(0, onPlay);
    Frame();
    // Gives the shrinking time to settle at pressedScale.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(play->visualScale(), play->pressedScale(), 1e-3f);
    // Drawn smaller, hit as before: the release at the old edge still clicks.
    ui().UpdateLayout();
    // Five units inside Play's full-size corner at (340, 320).
    EXPECT_EQ(ui().Raycast({345, 325}), &play->gameObject());
    Move(0, {345, 325});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(recorder->calls.back(), "click");
    // Keeps the peak over 60 frames, because the overshoot lasts only a few of them: it must go
    // past 1 but stay below 1.06.
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        largest = std::max(largest, play->visualScale());
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_LT(largest, 1.06f);
    // An exact comparison: the animation has to end on 1 itself, not merely close to it.
    EXPECT_EQ(play->visualScale(), 1.0f);
}

TEST_F(EventSystemTest, ButtonTintsItsGraphicByState) {
    BuildScreen();
    auto* image = play->gameObject().GetComponent<Platform::Graphic>();
    auto* lockedImage = UiTest::FindObject("Locked")->GetComponent<Platform::Graphic>();
    Frame();
    EXPECT_EQ(image->tint(), (Platform::Color{1, 1, 1, 1}));
    // A button that cannot be used is shown fainter, through alpha; a pressed one is darkened,
    // through red here.
    EXPECT_LT(lockedImage->tint().a, 1.0f);
    Down(0, onPlay);
    Frame();
    EXPECT_LT(image->tint().r, 1.0f);
    Move(0, onWorld);
    Frame();
    EXPECT_EQ(image->tint(), (Platform::Color{1, 1, 1, 1}));  // slid off: shown as it would end
    // The colour and the button's tint are kept apart. With the tint back at white, what is drawn
    // is the colour itself.
    image->SetColor({1, 0, 0, 1});
    EXPECT_EQ(image->DrawColor(), (Platform::Color{1, 0, 0, 1}));
}

TEST_F(EventSystemTest, SliderFollowsTheFingerThatPressesIt) {
    // The fill is sized by its anchors inside Area, which stretches over the slider's full 800
    // units.
    Build(ScreenCanvas(
        Node("Volume", R"("sizeDelta": [800, 100])", R"({"type": "Slider", "fillRect": "#fill/RectTransform", "minValue": 0,
                                                    "maxValue": 10, "value": 5})",
             Node("Area", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                  R"({"type": "Image"})", Node("fill", R"("sizeDelta": [0, 0])", R"({"type": "Image"})")))));
    auto* slider = UiTest::FindObject("Volume")->GetComponent<Platform::Slider>();
    auto* fill = UiTest::FindObject("fill")->GetComponent<Platform::RectTransform>();
    std::vector<float> changes;
    auto sub = slider->ValueChanged.Subscribe([&](float v) { changes.push_back(v); });
    ui().UpdateLayout();
    // The value 5 in a range of 0 to 10 is half, so the right anchor is 0.5 and the fill is 0.5 *
    // 800 = 400 wide.
    EXPECT_EQ(fill->anchorMax(), glm::vec2(0.5f, 1.0f));
    EXPECT_NEAR(fill->rect().width, 400.0f, 1e-3f);
    // The slider spans x 140..940.
    Down(0, {340, 960});
    Frame();
    // x 340 is 200 units from the left end at 140, and 200 / 800 of a range of 10 is 2.5.
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
    // Far past the right end at 940: the finger keeps hold of the slider and the value stops at
    // the maximum.
    Move(0, {2000, 960});
    Frame();
    EXPECT_EQ(slider->value(), 10.0f);
    Up(0);
    Frame();
    // One notice for the press and one for the drag; lifting the finger changes no value and sends
    // none.
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 10.0f}));
    slider->SetInteractable(false);
    Down(0, {340, 960});
    Frame();
    EXPECT_EQ(slider->value(), 10.0f);
    // SetInteractable(false) stops fingers only; code can still set the value. It is rounded, 3.4
    // to 3, and held to the range, -7 to 0, and the fill follows.
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
    slider->SetValue(-7.0f);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(fill->anchorMax(), glm::vec2(0.0f, 1.0f));
}

}  // namespace
