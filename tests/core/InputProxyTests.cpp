/*
 * Runs the input proxy inside a real engine and checks its two answers: whether a press counts in
 * the current frame and where the pointer is. The tests go through Frame, which queues device
 * changes, runs one frame of a sixtieth of a second and only then asks the proxy. Touches, buttons
 * and positions carry over between frames, so the order of the Frame calls is part of what a test
 * checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include <glm/gtx/string_cast.hpp>

#include "core/InputProxy.h"
#include "platform/loop/Engine.h"
#include "support/QueuedInput.h"

namespace {

using Hypercasual::Template::InputProxy;
using Platform::InputState;

using Walkers::Test::QueuedInput;

class InputProxyTest : public ::testing::Test {
protected:
    InputProxyTest() {
        // Both members are built before this body runs, so the engine can be given the address of
        // input.
        engine.SetInputSource(&input);
        Platform::GameObject::Create("Input")->AddComponent<InputProxy>();
    }

    // Runs a frame with the given device changes; gives what the proxy says in it.
    std::pair<bool, glm::vec3> Frame(std::function<void(InputState&)> changes = nullptr) {
        // The changes are queued before the engine runs, because the frame reads them from this
        // source. With no function given, held fingers and buttons stay as they were.
        input.Next(std::move(changes));
        engine.Frame(1.0f / 60.0f);
        InputProxy* proxy = InputProxy::Instance();
        return {proxy->IsFingerPressedDown(), proxy->GetMousePos()};
    }

    Platform::Engine engine{{.assetsRoot = WALKERS_ASSETS_DIR}};
    QueuedInput input;
};

TEST_F(InputProxyTest, FingerPressOnlyInTheTouchDownFrame) {
    EXPECT_TRUE(Frame([](InputState& s) { s.SetTouch(0, {10, 20}); }).first);
    EXPECT_FALSE(Frame().first);
    // Moving the same finger from x 10 to x 30 is no new press, and neither is lifting it.
    EXPECT_FALSE(Frame([](InputState& s) { s.SetTouch(0, {30, 20}); }).first);
    EXPECT_FALSE(Frame([](InputState& s) { s.ReleaseTouch(0); }).first);
    EXPECT_FALSE(Frame().first);
}

TEST_F(InputProxyTest, HeldMouseCountsInEveryFrame) {
    EXPECT_FALSE(Frame([](InputState& s) { s.SetMousePosition({5, 6}); }).first);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Setting a button that is already down still counts, unlike a touch, which counts only in
        // its first frame.
        EXPECT_TRUE(Frame([](InputState& s) { s.SetMouseButton(0, true); }).first);
    }
    EXPECT_FALSE(Frame([](InputState& s) { s.SetMouseButton(0, false); }).first);
}

TEST_F(InputProxyTest, RealFingerWinsOverTheHeldMouse) {
    Frame([](InputState& s) {
        s.SetMouseButton(0, true);
        s.SetMousePosition({5, 6});
    });
    auto [pressed, position] = Frame([](InputState& s) { s.SetTouch(2, {100, 200}); });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(position, glm::vec3(100, 200, 0));
    // Finger 2 only moves here, so it gives no press, although button 0 alone would give one.
    std::tie(pressed, position) = Frame([](InputState& s) { s.SetTouch(2, {110, 190}); });
    EXPECT_FALSE(pressed) << "the mouse is still held, but the finger decides";
    EXPECT_EQ(position, glm::vec3(110, 190, 0));
}

TEST_F(InputProxyTest, PointerPositionFollowsFirstFingerElseMouse) {
    EXPECT_EQ(Frame([](InputState& s) { s.SetMousePosition({40, 50}); }).second, glm::vec3(40, 50, 0));
    EXPECT_EQ(Frame([](InputState& s) { s.SetTouch(1, {7, 8}); }).second, glm::vec3(7, 8, 0));
    // Finger 1 landed first and keeps the pointer: "first" goes by arrival, not by the lower
    // finger number.
    EXPECT_EQ(Frame([](InputState& s) { s.SetTouch(0, {300, 300}); }).second, glm::vec3(7, 8, 0));
    // The release frame still lists the finger, at its last position.
    EXPECT_EQ(Frame([](InputState& s) {
                  s.ReleaseTouch(1);
                  s.ReleaseTouch(0);
              }).second,
              glm::vec3(7, 8, 0));
    EXPECT_EQ(Frame().second, glm::vec3(40, 50, 0));
}

TEST_F(InputProxyTest, ARegisteredOverrideWinsForThePositionWhileItGivesOne) {
    std::optional<glm::vec3> replaced = glm::vec3(1, 2, 0);
    const int owner = 0, other = 0;
    // The proxy tells owners apart by address, so it does not matter that both hold 0. The lambda
    // captures by reference, so later changes to replaced take effect without registering again.
    InputProxy::Instance()->SetPointerOverride(&owner, [&replaced] { return replaced; });
    auto [pressed, position] = Frame([](InputState& s) { s.SetTouch(0, {100, 200}); });
    EXPECT_TRUE(pressed) << "the press still comes from the finger";
    EXPECT_EQ(position, glm::vec3(1, 2, 0));

    replaced.reset();
    EXPECT_EQ(Frame().second, glm::vec3(100, 200, 0)) << "an override with nothing to give lets the finger serve";

    replaced = glm::vec3(3, 4, 0);
    InputProxy::Instance()->ClearPointerOverride(&other);
    EXPECT_EQ(Frame().second, glm::vec3(3, 4, 0)) << "only its owner takes it away";
    InputProxy::Instance()->ClearPointerOverride(&owner);
    EXPECT_EQ(Frame().second, glm::vec3(100, 200, 0));
}

}  // namespace
