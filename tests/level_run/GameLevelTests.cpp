#include <gtest/gtest.h>

#include "level_run/GameLevel.h"
#include "level_run/LevelRunFixture.h"
#include "platform/scene/GameObject.h"

using namespace Hypercasual::Template::GameplaySystem;

namespace {

/// Looks at the level's instance while its object is being torn down.
class InstanceProbe final : public Platform::Component {
public:
    PLATFORM_TYPE(InstanceProbe)
    static inline bool sawInstance = true;

protected:
    void OnDestroy() override { sawInstance = GameLevel::Instance() != nullptr; }
};

class GameLevelTest : public Walkers::Test::LevelRunFixture {};

// Anything torn down with the level, or after it, finds no level rather than a destroyed one.
TEST_F(GameLevelTest, TheInstanceIsClearedWhenTheLevelGoes) {
    PlayLevel("fixtures/Walk");
    GameLevel& level = Level();
    level.gameObject().AddComponent<InstanceProbe>();
    InstanceProbe::sawInstance = true;
    Platform::DestroyImmediate(&level.gameObject());
    EXPECT_FALSE(InstanceProbe::sawInstance);
    EXPECT_EQ(GameLevel::Instance(), nullptr);
}

}  // namespace
