/*
 * Checks how touches, a held mouse and scripted touch commands turn into the finger list that
 * Platform::Touch::GetFingers gives for a frame. Changes go into an input source, Engine::Frame
 * runs once, and the list is read afterwards; a list read before the frame would not show them.
 * GetFingers and Screen are called without an engine, so the tests share that state with whichever
 * engine ran last. The scripted tests swap the queued source for a Script, which decides through
 * Prepare whether another frame runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Screen.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Script.h"
#include "support/QueuedInput.h"

namespace {

using Platform::Finger;
using Platform::InputState;

using Walkers::Test::QueuedInput;

class TouchTest : public ::testing::Test {
protected:
    // The body runs after both members are built, so the engine is given a pointer to a live
    // source. The fixture keeps ownership.
    TouchTest() { engine.SetInputSource(&input); }

    // Runs one frame with the given device changes.
    std::vector<Finger> Frame(std::function<void(InputState&)> changes = nullptr, float dt = 1.0f / 60.0f) {
        // Queued before the engine runs, so that this very frame sees the changes. A null function
        // changes nothing: a held touch stays held.
        input.Next(std::move(changes));
        engine.Frame(dt);
        return Platform::Touch::GetFingers();
    }

    Platform::Engine engine{{.assetsRoot = WALKERS_ASSETS_DIR}};
    QueuedInput input;
};

// The part of a Finger that the list tests compare. Both flags false means held since an earlier
// frame. The defaulted == lets EXPECT_EQ compare whole vectors, order included.
struct Listed {
    int id;
    bool down;
    bool up;
    friend bool operator==(const Listed&, const Listed&) = default;
};

// Keeps the order of the list, so comparing summaries also checks the order of the fingers.
std::vector<Listed> Summary(const std::vector<Finger>& fingers) {
    std::vector<Listed> out;
    for (const Finger& f : fingers) out.push_back({f.id, f.down, f.up});
    return out;
}

// Text for failure messages: finger 0 just pressed and finger 2 held give "[0 down][2]". An empty
// list gives "(none)" so that the message is not blank.
std::string Describe(const std::vector<Listed>& list) {
    std::string s;
    for (const Listed& l : list)
        s += "[" + std::to_string(l.id) + (l.down ? " down" : "") + (l.up ? " up" : "") + "]";
    return s.empty() ? "(none)" : s;
}

TEST(TouchFingerList, FollowsTouchDownAndReleaseFrames) {
    struct Step {
        std::function<void(InputState&)> changes;
        std::vector<Listed> expected;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The returned lambda runs later, inside a frame, so it must copy id, x and y; references
    // would dangle by then.
    auto set = [](int id, float x = 10, float y = 10) {
        return [=](InputState& s) { s.SetTouch(id, {x, y}); };
    };
    auto lift = [](int id) { return [=](InputState& s) { s.ReleaseTouch(id); }; };
    const std::vector<Case> cases = {
        {"one finger: down only in its first frame, listed up once, then gone",
         {{set(0), {{0, true, false}}},
          {nullptr, {{0, false, false}}},
          {set(0, 20, 10), {{0, false, false}}},
          {lift(0), {{0, false, true}}},
          {nullptr, {}}}},
        {"fingers stay in touch-down order, not id order",
         {{set(5), {{5, true, false}}},
          {set(2), {{5, false, false}, {2, true, false}}},
          {lift(5), {{5, false, true}, {2, false, false}}},
          {set(7), {{2, false, false}, {7, true, false}}}}},
        {"a tap inside one frame is down for that frame and up the next",
         {{[](InputState& s) {
               // Both calls land in one frame, yet the release shows up a frame later without any
               // further change, so the press is not lost.
               s.SetTouch(3, {1, 1});
               s.ReleaseTouch(3);
           },
           {{3, true, false}}},
          {nullptr, {{3, false, true}}},
          {nullptr, {}}}},
        {"an id lifted and touched again in one frame is a new press",
         {{set(1), {{1, true, false}}},
          {[](InputState& s) {
               // Release must come before the new touch. For this frame the list holds two fingers
               // with id 1, the old one up and the new one down, so an id alone does not single
               // out a finger.
               s.ReleaseTouch(1);
               s.SetTouch(1, {50, 50});
           },
           {{1, false, true}, {1, true, false}}},
          {nullptr, {{1, false, false}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and source for each case, so that fingers left down by one case cannot
        // appear in the next.
        Platform::Engine fresh({.assetsRoot = WALKERS_ASSETS_DIR});
        QueuedInput source;
        fresh.SetInputSource(&source);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            source.Next(c.steps[i].changes);
            fresh.Frame(1.0f / 60.0f);
            const auto listed = Summary(Platform::Touch::GetFingers());
            EXPECT_EQ(listed, c.steps[i].expected) << Describe(listed);
        }
    }
}

// Age starts at 0 in the touch-down frame, whose own time does not count: with 0.25 s frames it is
// 0.25 in the second and 0.5 in the third. The delta is the current position less the last one:
// (130 - 100, 160 - 200) = (30, -40).
TEST_F(TouchTest, PositionsDeltasAndAge) {
    Frame([](InputState& s) { s.SetTouch(0, {100, 200}); }, 0.25f);
    auto fingers = Frame([](InputState& s) { s.SetTouch(0, {130, 160}); }, 0.25f);
    ASSERT_EQ(fingers.size(), 1u);
    // Refers into the vector that the next Frame result overwrites, so the later checks index
    // fingers again.
    const Finger& f = fingers[0];
    EXPECT_EQ(f.startScreenPosition, glm::vec2(100, 200));
    EXPECT_EQ(f.lastScreenPosition, glm::vec2(100, 200));
    EXPECT_EQ(f.screenPosition, glm::vec2(130, 160));
    EXPECT_EQ(f.screenDelta, glm::vec2(30, -40));
    EXPECT_FLOAT_EQ(f.age, 0.25f);

    // Standing still: no delta; released: listed at its last position with no movement.
    fingers = Frame(nullptr, 0.25f);
    EXPECT_EQ(fingers[0].screenDelta, glm::vec2(0));
    EXPECT_FLOAT_EQ(fingers[0].age, 0.5f);
    fingers = Frame([](InputState& s) { s.ReleaseTouch(0); }, 0.25f);
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_TRUE(fingers[0].up);
    EXPECT_EQ(fingers[0].screenPosition, glm::vec2(130, 160));
    EXPECT_EQ(fingers[0].screenDelta, glm::vec2(0));
}

TEST_F(TouchTest, ScaledDeltaDividesByDensityScale) {
    struct Case {
        float dpi;
        glm::vec2 scaled;  // for a 40 px move right
    };
    // The scale is dpi / 200: 400 dpi halves 40 px to 20, and 96 dpi divides by 0.48, giving about
    // 83.33. A dpi of 0 leaves the delta unscaled instead of dividing by zero.
    const Case cases[] = {{200.0f, {40, 0}}, {400.0f, {20, 0}}, {96.0f, {40.0f / 0.48f, 0}}, {0.0f, {40, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dpi " + std::to_string(c.dpi));
        Platform::Screen::SetDpi(c.dpi);
        Frame([](InputState& s) { s.SetTouch(0, {0, 0}); });
        const auto fingers = Frame([](InputState& s) { s.SetTouch(0, {40, 0}); });
        ASSERT_EQ(fingers.size(), 1u);
        EXPECT_NEAR(fingers[0].scaledDelta.x, c.scaled.x, 1e-3f);
        EXPECT_EQ(fingers[0].scaledDelta.y, 0.0f);
        // Release, then run a plain frame, so the lifted finger has left the list before the next
        // density is tried.
        Frame([](InputState& s) { s.ReleaseTouch(0); });
        Frame();
    }
}

TEST_F(TouchTest, HeldMouseStandsInForAFinger) {
    auto fingers = Frame([](InputState& s) {
        s.SetMouseButton(1, true);  // only the primary button counts
        s.SetMousePosition({5, 5});
    });
    EXPECT_TRUE(fingers.empty());

    fingers = Frame([](InputState& s) {
        s.SetMouseButton(1, false);
        s.SetMouseButton(0, true);
        s.SetMousePosition({100, 200});
    });
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_TRUE(fingers[0].isMouse);
    EXPECT_EQ(fingers[0].id, Finger::kMouseId);
    EXPECT_TRUE(fingers[0].down);
    EXPECT_EQ(fingers[0].screenPosition, glm::vec2(100, 200));
    // Asks again about the same frame: the flag filters the list and needs no new frame.
    EXPECT_TRUE(Platform::Touch::GetFingers(/*ignoreMouse=*/true).empty());

    // The button is not set again, since its state carries over between frames. The finger is
    // therefore held, and its start stays where the press began.
    fingers = Frame([](InputState& s) { s.SetMousePosition({110, 190}); });
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_FALSE(fingers[0].down);
    EXPECT_EQ(fingers[0].screenDelta, glm::vec2(10, -10));
    EXPECT_EQ(fingers[0].startScreenPosition, glm::vec2(100, 200));

    fingers = Frame([](InputState& s) { s.SetMouseButton(0, false); });
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_TRUE(fingers[0].up);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(TouchTest, RealTouchReplacesTheMouseFinger) {
    Frame([](InputState& s) { s.SetMouseButton(0, true); });
    // A touch arrives while the mouse is held: the mouse finger is lifted, the touch is the only one down.
    auto fingers = Frame([](InputState& s) { s.SetTouch(0, {1, 2}); });
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_TRUE(fingers[0].isMouse && fingers[0].up);
    EXPECT_TRUE(!fingers[1].isMouse && fingers[1].down);
    // The touch ends with the mouse still held: a fresh mouse press begins.
    fingers = Frame([](InputState& s) { s.ReleaseTouch(0); });
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_TRUE(fingers[0].id == 0 && fingers[0].up);
    // The button went down once, in the first frame, so this press does not come from a button
    // change. It begins because the touch that had replaced the mouse has ended.
    EXPECT_TRUE(fingers[1].isMouse && fingers[1].down);
}

TEST_F(TouchTest, RejectsNegativeTouchIds) {
    EXPECT_THROW(engine.mutableInput().SetTouch(-1, {0, 0}), std::invalid_argument);
    // Releasing an id that is not down is reported by the return value, whereas a negative id
    // throws.
    EXPECT_FALSE(engine.mutableInput().ReleaseTouch(4));
}

// The density test above ends with a dpi of 0, so when tests share a process these defaults must
// come back with each new fixture. Sizes below 1 are raised to 1, each side on its own.
TEST_F(TouchTest, ScreenDefaultsAndBackendSizes) {
    EXPECT_EQ(Platform::Screen::width(), 540);
    EXPECT_EQ(Platform::Screen::height(), 960);
    EXPECT_EQ(Platform::Screen::dpi(), 96.0f);
    Platform::Screen::SetResolution(1920, 1080);
    EXPECT_EQ(Platform::Screen::width(), 1920);
    EXPECT_EQ(Platform::Screen::height(), 1080);
    Platform::Screen::SetResolution(0, -3);  // a minimised window
    EXPECT_EQ(Platform::Screen::width(), 1);
    EXPECT_EQ(Platform::Screen::height(), 1);
}

// Scripted touches ---------------------------------------------------------------------------------------

class TouchScriptTest : public TouchTest {
protected:
    // The base constructor has already set the queued source; this replaces it, so scripted tests
    // use Run and not Frame. Commands are registered before any text is loaded, because loading
    // already checks their arguments.
    TouchScriptTest() {
        Platform::RegisterTouchScriptCommands(script);
        engine.SetInputSource(&script);
    }

    // Runs the whole script, collecting the fingers of each frame.
    std::vector<std::vector<Finger>> Run(const std::string& text) {
        script.LoadText(text, "touch.script");
        std::vector<std::vector<Finger>> frames;
        // Prepare comes before each frame, and the fingers are read after it. The loop ends when
        // the script asks for no more frames.
        while (script.Prepare() == Platform::Script::Step::RunFrame) {
            engine.Frame(1.0f / 60.0f);
            frames.push_back(Platform::Touch::GetFingers());
        }
        return frames;
    }

    Platform::Script script;
};

TEST_F(TouchScriptTest, CommandsDriveTheFingers) {
    const auto frames =
        Run("touch-down 0 10 20\n"
            "wait 1\n"
            "touch-down 1 300 400   # a second finger\n"
            "touch-move 0 15.5 25\n"
            "wait 1\n"
            "touch-up 0\n"
            "wait 1\n"
            "touch-up 1\n"
            "wait 2\n");
    // The waits add up to 1 + 1 + 1 + 2 = 5 frames. Commands take effect in the first frame of the
    // wait that follows them, so the last frame is empty: finger 1 was already listed as up in the
    // one before.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(Summary(frames[0]), (std::vector<Listed>{{0, true, false}}));
    EXPECT_EQ(Summary(frames[1]), (std::vector<Listed>{{0, false, false}, {1, true, false}}));
    EXPECT_EQ(frames[1][0].screenDelta, glm::vec2(5.5f, 5.0f));
    EXPECT_EQ(frames[1][1].screenPosition, glm::vec2(300, 400));
    EXPECT_EQ(Summary(frames[2]), (std::vector<Listed>{{0, false, true}, {1, false, false}}));
    EXPECT_EQ(Summary(frames[3]), (std::vector<Listed>{{1, false, true}}));
    EXPECT_TRUE(frames[4].empty());
}

// Bad arguments are refused before any frame runs. "nan" and "inf" are turned down along with
// plain words, because a position must be finite.
TEST_F(TouchScriptTest, MalformedLinesFailWhenLoading) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"touch-down 0 10", "expected: touch-down ID X Y"},
        {"touch-down 0 10 20 30", "expected: touch-down ID X Y"},
        {"touch-down -1 10 20", "touch id must be a whole number 0 or more"},
        {"touch-down 1.5 10 20", "touch id must be a whole number 0 or more"},
        {"touch-move x 10 20", "touch id must be a whole number 0 or more"},
        {"touch-move 0 ten 20", "pixel position must be two finite numbers"},
        {"touch-move 0 10 nan", "pixel position must be two finite numbers"},
        {"touch-down 0 inf 20", "pixel position must be two finite numbers"},
        {"touch-up", "expected: touch-up ID"},
        {"touch-up 0 1", "expected: touch-up ID"},
        {"touch-up -2", "touch id must be a whole number 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            script.LoadText(std::string("wait 1\n") + c.line + "\n", "bad.script");
            ADD_FAILURE() << "accepted";
        } catch (const Platform::ScriptError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("bad.script:2:"), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
}

// These lines are well formed, so loading accepts them; whether they fail depends on which touches
// are down when they run. Pressing a held id is an error here, although SetTouch on a held id
// simply moves it.
TEST(TouchScriptRun, FingersThatAreNotDownEndTheRun) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"touch-move 4 1 1\nwait 1\n", "touch 4 is not down"},
        {"touch-up 4\nwait 1\n", "touch 4 is not down"},
        {"touch-down 0 1 1\nwait 1\ntouch-up 0\nwait 1\ntouch-up 0\nwait 1\n", "touch 0 is not down"},
        {"touch-down 0 1 1\nwait 1\ntouch-down 0 2 2\nwait 1\n", "touch 0 is already down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Platform::Engine fresh({.assetsRoot = WALKERS_ASSETS_DIR});
        Platform::Script s;
        Platform::RegisterTouchScriptCommands(s);
        fresh.SetInputSource(&s);
        // Stays outside the try block, so a ScriptError thrown while loading fails the test
        // instead of passing for the expected one.
        s.LoadText(c.text, "run.script");
        try {
            while (s.Prepare() == Platform::Script::Step::RunFrame) fresh.Frame(1.0f / 60.0f);
            // Reached only if the script ran to its end without throwing.
            ADD_FAILURE() << "the run went on";
        } catch (const Platform::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace
