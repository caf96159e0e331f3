/*
 * Forwards each query to the InputState of the current Engine, looked up anew on every call, so
 * nothing is cached here and the answers follow whichever engine is current.
 */
#include "platform/input/Input.h"

#include "platform/loop/Engine.h"

namespace Platform {

namespace {
const InputState& State() {
    return Engine::Current().input();
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    return State().Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().KeyUp(key);
}
bool Input::GetMouseButton(int button) {
    return State().MouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return State().MouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return State().MouseButtonUp(button);
}
glm::vec3 Input::MousePosition() {
    // The state's position is two-dimensional, so z is filled in here.
    return glm::vec3(State().MousePosition(), 0.0f);
}

}  // namespace Platform
