#include <gtest/gtest.h>

#include "level_run/LevelRunFixture.h"
#include "level_run/LevelStatusController.h"
#include "progression/Level.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

class ScenarioTest : public LevelRunFixture {};

TEST_F(ScenarioTest, AWalkerWalksToTheFinishAndCompletesTheLevel) {
    PlayLevel("fixtures/Walk");
    Level().StartRun();
    ASSERT_TRUE(RunUntil([&] { return !Walkers().empty(); }, 2.0f));
    ASSERT_TRUE(RunUntil([&] { return Level().StatusController()->ReachedNum() == 1; }, 10.0f));
    EXPECT_EQ(Level().GetLevel()->LevelState(), LevelState::End);
    EXPECT_EQ(Level().StatusController()->Stars(), 3);
}

}  // namespace
}  // namespace Walkers::Test
