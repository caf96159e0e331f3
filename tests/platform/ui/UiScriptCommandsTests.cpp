/*
 * Runs touch scripts against a real UI and checks where the `tap` command puts its finger, which
 * finger it takes and which button hears the click. TapTest builds one scene with a screen canvas
 * and a world canvas, and Run feeds a script to the engine as its input source, one frame at a
 * time. The tests then compare the fingers recorded for those frames and the clicks gathered by
 * the subscriptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Touch.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Script.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiScriptCommands.h"

namespace {

using Platform::Button;
using UiTest::FindObject;
using UiTest::Node;
using UiTest::ScreenCanvas;

class TapTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // On the 1080x1920 screen the canvas centre is (540, 960), so the start button, 600 below
        // it, is centred at (540, 360). The sign is 200x100 units at scale 0.01, a 2x1 board
        // straight ahead of the camera, and so centred on the screen.
        Build(R"({"name": "Root", "children": [)" +
              ScreenCanvas(
                  Node("Start Button", R"("sizeDelta": [400, 160], "anchoredPosition": [0, -600])",
                       R"({"type": "Image"}, {"type": "Button"})") +
                  "," +
                  R"({"name": "Twin", "components": [{"type": "RectTransform", "sizeDelta": [200, 200],
                                   "anchoredPosition": [-300, 0]}, {"type": "Image"}, {"type": "Button"}]},
                              {"name": "Twin", "components": [{"type": "RectTransform", "sizeDelta": [200, 200],
                                   "anchoredPosition": [300, 0]}, {"type": "Image"}, {"type": "Button"}]},)" +
                  R"({"name": "Asleep", "active": false, "components": [{"type": "RectTransform"}]})") +
              R"(, {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                 {"name": "Sign", "position": [0, 0, 5], "scale": [0.01, 0.01, 0.01],
                  "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                                 {"type": "RectTransform", "sizeDelta": [200, 100]}],
                  "children": [)" +
              Node("Board", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                   R"({"type": "Image"}, {"type": "Button"})") +
              "]}]}");
        // The twins are left out because FindObject returns just the first object of a name; their
        // test subscribes to both itself.
        for (const char* name : {"Start Button", "Board"}) {
            subscriptions.push_back(FindObject(name)->GetComponent<Button>()->Clicked.Subscribe(
                [this, name] { clicks.push_back(name); }));
        }
    }

    /// Runs a script to its end, recording the fingers of each frame.
    void Run(const std::string& text) {
        // Commands are registered before the text is loaded, as LoadText already checks the lines:
        // the last test has it reject a `tap` without a name.
        Platform::Script script;
        Platform::RegisterTouchScriptCommands(script);
        Platform::RegisterUiScriptCommands(script);
        script.LoadText(text, "test.txt");
        engine().SetInputSource(&script);
        // Each RunFrame step is one engine frame. A tap takes no frame of its own, so `tap`
        // followed by `wait 3` records three.
        while (script.Prepare() == Platform::Script::Step::RunFrame) {
            Frame();
            frames.push_back(Platform::Touch::GetFingers());
        }
        // The script is a local, so the engine must stop pointing at it before it goes. An
        // exception from the script skips this line, and the catcher has to restore the input.
        engine().SetInputSource(&input);
    }

    std::vector<std::string> clicks;
    std::vector<Platform::Subscription> subscriptions;
    // One entry for each frame run, taken after the frame, so it holds what the game saw in it.
    std::vector<std::vector<Platform::Finger>> frames;
};

// The press and the lift need separate frames: the finger is down in frame 0, up in frame 1 and
// gone in frame 2, and that makes one click.
TEST_F(TapTest, PressesInOneFrameAndLiftsInTheNext) {
    Run("tap Start Button\nwait 3\n");
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_EQ(frames[0].size(), 1u);
    EXPECT_TRUE(frames[0][0].down);
    EXPECT_EQ(frames[0][0].screenPosition, glm::vec2(540, 360));  // the button's centre
    ASSERT_EQ(frames[1].size(), 1u);
    EXPECT_TRUE(frames[1][0].up);
    EXPECT_TRUE(frames[2].empty());
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start Button"}));
}

// The twins do not overlap (x 140 to 340 and 740 to 940), so the choice between them rests on draw
// order and not on what lies under one point.
TEST_F(TapTest, UsesAFreeFingerAndTheFrontmostOfTwins) {
    int twinClicks[2] = {0, 0};
    std::vector<Platform::Subscription> subs;
    int i = 0;
    for (Platform::GameObject* go : engine().AllGameObjects()) {
        if (go->name() != "Twin") continue;
        const int index = i++;
        // The index is captured by value because `i` goes on changing; the counters are shared by
        // reference.
        subs.push_back(go->GetComponent<Button>()->Clicked.Subscribe([&, index] { ++twinClicks[index]; }));
    }
    // Finger 0 is held in a corner throughout, so the tap has to take the next free id, 1.
    Run("touch-down 0 10 1900\ntap Twin\nwait 2\ntouch-up 0\nwait 1\n");
    ASSERT_EQ(frames[0].size(), 2u);
    EXPECT_EQ(frames[0][1].id, 1);
    EXPECT_EQ(twinClicks[0], 0);
    EXPECT_EQ(twinClicks[1], 1);  // drawn later, so on top
}

TEST_F(TapTest, ReachesWorldCanvasesThroughTheirCamera) {
    Run("tap Board\nwait 2\n");
    EXPECT_EQ(frames[0][0].screenPosition, glm::vec2(540, 960));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Board"}));
}

TEST_F(TapTest, AnUnknownOrInactiveNameStopsTheRun) {
    for (const char* name : {"Ghost", "Asleep"}) {
        SCOPED_TRACE(name);
        try {
            Run(std::string("wait 1\ntap ") + name + "\nwait 2\n");
            // Does not end the test, so the second name is still tried.
            ADD_FAILURE() << "no error";
        } catch (const Platform::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("tap ") + name + ": no active UI element is named '" + name + "'");
        }
        // The error left Run before it could put the fixture's input back.
        engine().SetInputSource(&input);
    }
    // A tap without a name fails on loading, before a frame is run.
    Platform::Script script;
    Platform::RegisterUiScriptCommands(script);
    EXPECT_THROW(script.LoadText("tap\n", "bad.txt"), Platform::ScriptError);
}

}  // namespace
