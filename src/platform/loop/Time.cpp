/*
 * Static calls that read and set the clock of the current engine. All state sits in that engine's
 * `TimeState`, so nothing is kept here between calls.
 */
#include "platform/loop/Time.h"

#include <algorithm>

#include "platform/loop/Engine.h"

namespace Platform {

namespace {
TimeState& T() {
    return Engine::Current().time();
}
}  // namespace

float Time::DeltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero and negative steps become 0.0001, so the step stays positive.
    T().fixedDeltaTime = std::max(seconds, 0.0001f);
}
void Time::RestartFixedSteps() {
    T().fixedAccumulator = 0.0;
}
float Time::TimeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    T().timeScale = std::max(scale, 0.0f);
}
float Time::GameTime() {
    // Narrowing costs precision in long runs: past 131072 seconds neighbouring floats are 1/64 s
    // apart.
    return static_cast<float>(T().gameTime);
}
double Time::GameTimeExact() {
    return T().gameTime;
}
float Time::UnscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
int Time::SimulationSpeed() {
    return T().simulationSpeed;
}
void Time::SetSimulationSpeed(int framesPerShownFrame) {
    T().simulationSpeed = std::clamp(framesPerShownFrame, 1, 8);
}
bool Time::IsDrawnFrame() {
    // A negative index counts as drawn. Otherwise both zero-based indices must be at their last:
    // at speed 3, `simulatedFrame` 0 and 1 fail, 2 passes.
    return T().simulatedFrame < 0 ||
           (T().simulatedFrame + 1 >= T().simulationSpeed && T().shownFrame + 1 >= T().shownFrames);
}
int Time::FrameCount() {
    return T().frameCount;
}

}  // namespace Platform
