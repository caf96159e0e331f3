/*
 * Hands out a copy of the current engine's finger list, so filtering leaves the cached one
 * untouched.
 */
#include "platform/input/Touch.h"

#include "platform/loop/Engine.h"

namespace Platform {

std::vector<Finger> Touch::GetFingers(bool ignoreMouse) {
    std::vector<Finger> fingers = Engine::Current().input().Fingers();
    if (ignoreMouse) std::erase_if(fingers, [](const Finger& f) { return f.isMouse; });
    return fingers;
}

}  // namespace Platform
