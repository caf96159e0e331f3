#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/CoreFixture.h"
#include "platform/ui/UiSystem.h"
#include "support/QueuedInput.h"

namespace UiTest {

/// An engine with the UI types over a temp assets folder, a 1080x1920 screen and fingers whose changes
/// land at the next frame, as a device's (or the script's) do.
class UiFixture : public CoreTest::CoreFixture {
protected:
    void SetUp() override;
    void RegisterTypes(Platform::TypeRegistry& types) override;

    Platform::UiSystem& ui() { return engine().System<Platform::UiSystem>(); }
    /// Writes a template and instantiates it.
    Platform::GameObject* Build(const std::string& json, const std::string& path = "templates/Test.json");
    void SetScreen(int width, int height);
    /// A fresh engine with this fixture's input and screen.
    void Restart();

    void Down(int finger, glm::vec2 at);
    void Move(int finger, glm::vec2 to);
    void Up(int finger);
    /// One frame with the changes queued so far.
    void Frame() { Tick(1); }

    Walkers::Test::QueuedInput input;
};

/// The first live object of that name in the current engine; null when there is none.
Platform::GameObject* FindObject(const std::string& name);

/// A screen canvas node around `children` (JSON node list), with its reference resolution.
std::string ScreenCanvas(const std::string& children, const std::string& canvasFields = "");
/// A UI node: name, RectTransform fields, more components, children.
std::string Node(const std::string& name, const std::string& rect, const std::string& components = "",
                 const std::string& children = "");

}  // namespace UiTest
