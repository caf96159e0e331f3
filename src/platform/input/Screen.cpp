/*
 * Reads and changes the display metrics held in the current engine's input state, so each call
 * needs a current engine.
 */
#include "platform/input/Screen.h"

#include <algorithm>

#include "platform/loop/Engine.h"

namespace Platform {

namespace {
InputState& State() {
    return Engine::Current().mutableInput();
}
}  // namespace

int Screen::width() {
    return State().screen().width;
}
int Screen::height() {
    return State().screen().height;
}
float Screen::dpi() {
    return State().screen().dpi;
}
float Screen::densityScale() {
    return State().screen().DensityScale();
}

void Screen::SetResolution(int width, int height) {
    // Starts from a copy so the density survives a resize; SetScreen replaces the whole struct and
    // marks the finger list stale.
    ScreenMetrics metrics = State().screen();
    metrics.width = std::max(width, 1);
    metrics.height = std::max(height, 1);
    State().SetScreen(metrics);
}

void Screen::SetDpi(float dpi) {
    ScreenMetrics metrics = State().screen();
    metrics.dpi = dpi;
    State().SetScreen(metrics);
}

}  // namespace Platform
