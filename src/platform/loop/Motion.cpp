/*
 * Keeps the motion mark in the current engine's time state; with no engine, reports are dropped.
 */
#include "platform/loop/Motion.h"

#include "platform/loop/Engine.h"

namespace Platform {

void Motion::Report() {
    if (Engine::HasCurrent()) Engine::Current().time().motion = true;
}

bool Motion::Reported() {
    return Engine::HasCurrent() && Engine::Current().time().motion;
}

}  // namespace Platform
