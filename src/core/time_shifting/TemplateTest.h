#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::Test {

/// Developer driver that exercises the template's services from the keyboard: V+1 spawns the effect "kek",
/// S+1 plays the sound "kek", T+1 and T+2 add slow-motion shifts to 0.5 and 0.2, W held completes the
/// current level and F held fails it. It moves `_testObj` to and fro along x on scaled time, so slow motion
/// shows, and logs the translations of "kek" when it first runs.
class TemplateTest final : public Platform::Component {
public:
    PLATFORM_TYPE(TemplateTest)

    /// Copies of the engine's time scale and the number of active shifts, taken each frame.
    float TimeScale() const { return _timeScale; }
    int TimeShiftsNum() const { return _timeShiftsNum; }
    bool IsMovingRight() const { return _isMovingRight; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Start() override;
    void Update() override;

private:
    void MoveTestObject();

    Platform::Ref<Platform::GameObject> _testObj;
    float _timeScale = 1.0f;
    int _timeShiftsNum = 0;
    bool _isMovingRight = true;
};

}  // namespace Hypercasual::Template::Test
