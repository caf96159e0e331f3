/*
 * Sets up an engine with scripted input and a 1080x1920 screen, and supplies short ways to build
 * UI scenes from JSON. ScreenCanvas and Node only assemble text; Build writes it out as a template
 * and instantiates it.
 */
#include "platform/ui/UiFixture.h"

#include "platform/data/Template.h"
#include "platform/input/Screen.h"
#include "platform/ui/UiTypes.h"

namespace UiTest {

void UiFixture::SetUp() {
    // The base class goes first, since the next line already uses the engine.
    CoreFixture::SetUp();
    engine().SetInputSource(&input);
    SetScreen(1080, 1920);
}

void UiFixture::Restart() {
    RestartEngine();
    // The restarted engine has to be given the input source again.
    engine().SetInputSource(&input);
    SetScreen(1080, 1920);
}

void UiFixture::RegisterTypes(Platform::TypeRegistry& types) {
    Platform::RegisterUiTypes(types);
}

Platform::GameObject* UiFixture::Build(const std::string& json, const std::string& path) {
    return Platform::Instantiate(WriteTemplate(path, json));
}

void UiFixture::SetScreen(int width, int height) {
    Platform::Screen::SetResolution(width, height);
}

void UiFixture::Down(int finger, glm::vec2 at) {
    // Captures by copy, so the edit does not refer to this call's arguments.
    input.Next([=](Platform::InputState& s) { s.SetTouch(finger, at); });
}

void UiFixture::Move(int finger, glm::vec2 to) {
    input.Next([=](Platform::InputState& s) { s.SetTouch(finger, to); });
}

void UiFixture::Up(int finger) {
    input.Next([=](Platform::InputState& s) { s.ReleaseTouch(finger); });
}

// Returns the first object with the name, or null if there is none, so tests should use distinct
// names.
Platform::GameObject* FindObject(const std::string& name) {
    for (Platform::GameObject* go : Platform::Engine::Current().AllGameObjects()) {
        if (go->name() == name) return go;
    }
    return nullptr;
}

std::string ScreenCanvas(const std::string& children, const std::string& canvasFields) {
    return R"({"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas")" +
           (canvasFields.empty() ? "" : ", " + canvasFields) +
           R"(}, {"type": "RectTransform"}], "children": [)" + children + "]}";
}

// The name doubles as the id and is inserted without escaping. With only the name "A" the result
// is {"id": "A", "name": "A", "components": [{"type": "RectTransform"}]}. Other arguments are JSON
// fragments without a leading comma.
std::string Node(const std::string& name, const std::string& rect, const std::string& components,
                 const std::string& children) {
    std::string node = R"({"id": ")" + name + R"(", "name": ")" + name +
                       R"(", "components": [{"type": "RectTransform")" + (rect.empty() ? "" : ", " + rect) +
                       "}";
    if (!components.empty()) node += ", " + components;
    node += "]";
    if (!children.empty()) node += R"(, "children": [)" + children + "]";
    return node + "}";
}

}  // namespace UiTest
