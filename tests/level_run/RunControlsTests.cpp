#include <memory>

#include <gtest/gtest.h>

#include "core/time_shifting/TimeController.h"
#include "core/time_shifting/TimeShift.h"
#include "level_run/GameLevel.h"
#include "level_run/RunControls.h"
#include "platform/loop/Time.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"

namespace {

using namespace Hypercasual::Template;
using GameplaySystem::GameLevel;
using GameplaySystem::RunControls;

class RunControlsTest : public Walkers::Test::LevelUiFixture {
protected:
    RunControls& Controls() { return *GameLevel::Instance()->Controls(); }
    void ToPlanning() {
        Play();
        Click("AcceptButton");
        Click("StartButton");
        Tick();
    }
};

// A pause is one more time shift: with a slow motion under way the clock stands still, and a resume gives
// back the slow motion, not full speed.
TEST_F(RunControlsTest, APauseAndASlowMotionCombineByTheLowestValue) {
    ToPlanning();
    auto* controller = TimeShifting::TimeController::Instance();
    ASSERT_NE(controller, nullptr);
    controller->AddTimeShift(std::make_shared<TimeShifting::TimeShift>(0.5f, 100.0f, 0.1f, 0.1f,
                                                                        Platform::Ease::Linear,
                                                                        Platform::Ease::Linear));
    TickSeconds(0.5f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0.5f);
    Controls().SetPaused(true);
    Tick(3);
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    const double frozen = Platform::Time::GameTimeExact();
    TickSeconds(1.0f);
    EXPECT_EQ(Platform::Time::GameTimeExact(), frozen);
    Controls().SetPaused(false);
    Tick(3);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0.5f);
}

TEST_F(RunControlsTest, PauseAndSpeedHoldOnlyWhileTheLevelRunsAndEndWithIt) {
    Play();
    // The start screen: nothing to pause yet.
    Controls().SetPaused(true);
    EXPECT_FALSE(Controls().IsPaused());
    Click("AcceptButton");
    Click("StartButton");
    Tick();
    // Planning: a pause, but no fast-forward before the run.
    Controls().CycleSpeed();
    EXPECT_EQ(Controls().Speed(), 1);
    GameLevel::Instance()->StartRun();
    Controls().CycleSpeed();
    Controls().CycleSpeed();
    EXPECT_EQ(Controls().Speed(), 4);
    EXPECT_EQ(Platform::Time::SimulationSpeed(), 4);
    Controls().CycleSpeed();
    EXPECT_EQ(Controls().Speed(), 1);
    Controls().CycleSpeed();
    Controls().SetPaused(true);
    Tick(3);
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    // However the level ends, its ending is neither frozen nor fast.
    GameLevel::Instance()->GetLevel()->FailLevel();
    EXPECT_FALSE(Controls().IsPaused());
    EXPECT_EQ(Platform::Time::SimulationSpeed(), 1);
    Tick(3);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
}

// A level that goes while paused at 4x (a retry from the pause panel) leaves the next one at full pace.
TEST_F(RunControlsTest, ARetryFromThePausePanelStartsTheNewLevelUnpausedAtNormalSpeed) {
    ToPlanning();
    GameLevel::Instance()->StartRun();
    Controls().CycleSpeed();
    Controls().SetPaused(true);
    Tick(3);
    Click("PauseRestartButton");
    Tick(3);
    EXPECT_FALSE(Controls().IsPaused());
    EXPECT_FALSE(GameLevel::Instance()->IsRunStarted());
    EXPECT_EQ(Platform::Time::SimulationSpeed(), 1);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(TimeShifting::TimeController::Instance()->TimeShifts().empty());
}

}  // namespace
