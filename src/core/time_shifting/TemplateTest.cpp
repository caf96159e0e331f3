/*
 * Drives the sound, effect, time and level services by hand so they can be tried in a running
 * scene. Start logs translations once; Update refreshes the copied time values, moves the test
 * object and then polls the key combinations. A service that is absent is skipped, so the
 * component also works in scenes that hold only some of them.
 */
#include "core/time_shifting/TemplateTest.h"

#include <memory>

#include "core/LevelServices.h"
#include "core/localization/LocalizationController.h"
#include "core/sfx/SfxController.h"
#include "core/time_shifting/TimeController.h"
#include "core/time_shifting/TimeShift.h"
#include "core/vfx/VfxController.h"
#include "platform/data/Reflect.h"
#include "platform/input/KeyCodeCodec.h"
#include "platform/input/Input.h"
#include "platform/loop/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::Test {

using Localization::LocalizationController;
using Localization::SystemLanguage;
using Platform::Input;
using Platform::KeyCode;

namespace {

constexpr float kTestObjSpeed = 5.0f;
constexpr float kTestObjTurnX = 5.0f;

// Adds a shift that eases to the target over 0.5, holds it for 1 and eases back over 0.5. The
// numbers count scaled time, so the whole shift lasts longer than 2 real seconds. Calling it again
// while a shift runs adds a second one beside it.
void AddDemoShift(float target) {
    auto* controller = TimeShifting::TimeController::Instance();
    if (!controller) return;
    controller->AddTimeShift(std::make_shared<TimeShifting::TimeShift>(
        target, 1.0f, 0.5f, 0.5f, Platform::Ease::InOutSine, Platform::Ease::InOutSine));
}

}  // namespace

void TemplateTest::Reflect(Platform::Fields& fields) {
    fields("_testObj", _testObj);
}

void TemplateTest::Start() {
    const LocalizationController* localization = LocalizationController::Instance();
    if (!localization) return;
    Platform::Log::Info("Translation for kek (Current): " + localization->GetTranslation("kek"));
    Platform::Log::Info("Translation for kek (Russian) : " +
                        localization->GetTranslation("kek", SystemLanguage::Russian));
    Platform::Log::Info("Translation for kek (English) : " +
                        localization->GetTranslation("kek", SystemLanguage::English));
    Platform::Log::Info("Translation for kek (Spanish) : " +
                        localization->GetTranslation("kek", SystemLanguage::Spanish));
}

void TemplateTest::Update() {
    _timeScale = Platform::Time::TimeScale();
    const auto* time = TimeShifting::TimeController::Instance();
    _timeShiftsNum = time ? static_cast<int>(time->TimeShifts().size()) : 0;

    MoveTestObject();

    // The letter is tested as held and the digit as just pressed, so each press of the digit fires
    // once however long both stay down.
    if (Input::GetKey(KeyCode::V) && Input::GetKeyDown(KeyCode::Alpha1)) {
        if (auto* vfx = Vfx::VfxController::Instance()) vfx->Spawn("kek", glm::vec3(0.0f));
    }
    if (Input::GetKey(KeyCode::S) && Input::GetKeyDown(KeyCode::Alpha1)) {
        if (auto* sfx = Sfx::SfxController::Instance()) sfx->Play("kek");
    }
    if (Input::GetKey(KeyCode::T) && Input::GetKeyDown(KeyCode::Alpha1)) AddDemoShift(0.5f);
    if (Input::GetKey(KeyCode::T) && Input::GetKeyDown(KeyCode::Alpha2)) AddDemoShift(0.2f);

    // Level ignores a second end, so holding the key ends the level once.
    ICurrentLevel* level = FindLevelService<ICurrentLevel>();
    // W is tested first, so holding both keys completes the level.
    if (level && Input::GetKey(KeyCode::W)) {
        level->CompleteCurrentLevel();
    } else if (level && Input::GetKey(KeyCode::F)) {
        level->FailCurrentLevel();
    }
}

// Moves the object by speed times frame time and flips the direction once it has passed a turning
// point. With a frame of 0.02 the step is 0.1: from 4.95 it goes to 5.05, which is over 5, so the
// next frame brings it back to 4.95. Only x changes.
void TemplateTest::MoveTestObject() {
    Platform::GameObject* obj = _testObj.Get();
    if (!obj) return;
    Platform::Transform& t = obj->transform();
    glm::vec3 p = t.position();
    const float step = kTestObjSpeed * Platform::Time::DeltaTime();
    if (_isMovingRight) {
        p.x += step;
        if (p.x > kTestObjTurnX) _isMovingRight = false;
    } else {
        p.x -= step;
        if (p.x < -kTestObjTurnX) _isMovingRight = true;
    }
    t.SetPosition(p);
}

}  // namespace Hypercasual::Template::Test
