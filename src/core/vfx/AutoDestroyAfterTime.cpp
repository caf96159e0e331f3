/*
 * Tests the timer before subtracting the frame's time, so the object goes on the update after the
 * one that spends it.
 */
#include "core/vfx/AutoDestroyAfterTime.h"

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"

namespace Hypercasual::Template::Vfx {

void AutoDestroyAfterTime::Update() {
    if (_timer <= 0.0f) Platform::Destroy(&gameObject());
    _timer -= Platform::Time::DeltaTime();
}

}  // namespace Hypercasual::Template::Vfx
