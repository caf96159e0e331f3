#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/vfx/AutoDestroyAfterTime.h"
#include "interactables/GameSettings.h"
#include "level_run/LevelRunFixture.h"
#include "level_run/LevelStatusController.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "progression/Level.h"
#include "ui/UILevelRoot.h"
#include "ui/UIScreenFail.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

class ScenarioTest : public LevelRunFixture {
protected:
    /// The sounds started since the last call, in the order their objects were made ("finished", "win").
    /// Objects are told apart by their Ref, not their address: a short sound's object goes and a later
    /// one may take its place in memory.
    std::vector<std::string> NewSounds() {
        std::vector<std::string> started;
        std::erase_if(_heard, [](const Platform::Ref<Platform::GameObject>& go) { return !go; });
        for (Platform::GameObject* go : Platform::Engine::Current().AllGameObjects()) {
            const std::string& name = go->name();
            if (name.rfind("Sfx_", 0) != 0) continue;
            const bool known = std::any_of(_heard.begin(), _heard.end(),
                                           [go](const Platform::Ref<Platform::GameObject>& h) { return h.Get() == go; });
            if (known) continue;
            _heard.emplace_back(go);
            started.push_back(name.substr(4));
        }
        return started;
    }
    std::vector<Platform::Ref<Platform::GameObject>> _heard;
};

TEST_F(ScenarioTest, EveryWalkerEventIsSeenAndHeardAtOnce) {
    // Each event's sound and effect start in the same frame, so a muted phone loses nothing.
    struct Case {
        const char* fixture;
        std::vector<std::pair<std::string, std::string>> soundAndEffect;
        const char* redirectorYaw = nullptr;  // the fixture's redirector turned this way
    } cases[] = {
        {"fixtures/Jump", {{"jump", "Puff"}, {"land", "Landing"}}},
        {"fixtures/Throw", {{"throw", "Puff"}, {"land", "Landing"}}},
        {"fixtures/Edge", {{"drown", "Splash"}}},
        {"fixtures/Walk", {{"finished", "Finished"}}},
        {"fixtures/Hammer", {{"hammerHit", "HammerHit"}}},
        {"fixtures/Redirect", {{"turn", "Puff"}}, "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TearDown();
        SetUp();
        _heard.clear();
        std::set<const Platform::GameObject*> seen;
        std::set<std::pair<std::string, std::string>> together;
        std::vector<glm::vec3> splashes;
        if (c.redirectorYaw)
            PatchLevelNode(c.fixture, "redirector", std::string(R"({"rotation": [0, )") + c.redirectorYaw + ", 0]}");
        PlayLevel(c.fixture);
        Level().StartRun();
        RunUntil(
            [&] {
                std::vector<std::string> effects;
                for (Platform::GameObject* go : Platform::Engine::Current().AllGameObjects()) {
                    if (go->GetComponent<Hypercasual::Template::Vfx::AutoDestroyAfterTime>() &&
                        seen.insert(go).second) {
                        effects.push_back(go->name());
                        if (go->name() == "Splash") splashes.push_back(go->transform().position());
                    }
                }
                for (const std::string& sound : NewSounds())
                    for (const std::string& effect : effects) together.insert({sound, effect});
                return false;
            },
            8.0f);
        for (const auto& pair : c.soundAndEffect) {
            EXPECT_TRUE(together.count(pair)) << pair.first << " without " << pair.second;
        }
        // A splash rises from the water's surface where the walker went in.
        for (const glm::vec3& at : splashes) EXPECT_FLOAT_EQ(at.y, Level().Water()->position().y);
    }
}

TEST_F(ScenarioTest, AWalkerWalksToTheFinishAndCompletesTheLevel) {
    PlayLevel("fixtures/Walk");
    Level().StartRun();
    ASSERT_TRUE(RunUntil([&] { return !Walkers().empty(); }, 2.0f));
    ASSERT_TRUE(RunUntil([&] { return Level().StatusController()->ReachedNum() == 1; }, 10.0f));
    EXPECT_EQ(Level().GetLevel()->LevelState(), LevelState::End);
    EXPECT_EQ(Level().StatusController()->Stars(), 3);
}

TEST_F(ScenarioTest, TheLastWalkerEndsTheLevelBeforeItsFinishedSoundAndDrowningsAndTheLossSoundOnce) {
    PlayLevel("fixtures/Walk");
    std::vector<std::string> atCompletion;
    const auto token = Level().GetLevel()->LevelCompleted.Subscribe([&] { atCompletion = NewSounds(); });
    Level().StartRun();
    EXPECT_EQ(NewSounds(), std::vector<std::string>{"uiClick"});
    ASSERT_TRUE(RunUntil([&] { return Level().GetLevel()->LevelState() == LevelState::End; }, 12.0f));
    // The level's own end comes first ("win" within its completion), the walker's "finished" after it.
    EXPECT_NE(std::find(atCompletion.begin(), atCompletion.end(), "win"), atCompletion.end());
    EXPECT_EQ(std::count(atCompletion.begin(), atCompletion.end(), "finished"), 0);
    const std::vector<std::string> after = NewSounds();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), "finished");

    TearDown();
    SetUp();
    _heard.clear();
    PlayLevel("fixtures/Edge");
    Level().StartRun();
    // Sound objects go when their clip ends, so every frame is listened to.
    std::vector<std::string> heard;
    const auto listen = [&] {
        for (const std::string& id : NewSounds()) heard.push_back(id);
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            listen();
            return Level().StatusController()->DeadNum() == 2;
        },
        8.0f));
    ASSERT_FALSE(RunUntil(
        [&] {
            listen();
            return false;
        },
        1.0f));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "drown"), 2) << "one splash for each of the two walkers";
    // With none reached the last death fails the level: the loss sounds once, the win never.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "loose"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "win"), 0);
}

TEST_F(ScenarioTest, InLevelTwoWalkersSentAtTheRailsAtAnAngleBounceOffThemAndNeverClimbThem) {
    // A redirector turned 60 degrees left of the path sends each walker into the left rail 30 degrees from
    // head-on; reflected, it crosses the path the other way. The rails are 0.6 high, the floor's top is 0.
    AddLevelNode("Level2", R"({"template": "templates/interactables/Redirector.json",
                               "position": [0, 0, 2.5], "rotation": [0, 300, 0]})");
    PlayLevel("Level2");
    Level().StartRun();
    float highest = -1.0f;
    int bounced = 0;
    std::vector<Platform::Ref<Character>> seen;
    RunUntil(
        [&] {
            for (Character* c : Walkers()) {
                if (!c->IsActive()) continue;
                highest = std::max(highest, c->transform().position().y);
                const Platform::Ref<Character> ref(c);
                if (c->Direction().x > 0.8f && std::find(seen.begin(), seen.end(), ref) == seen.end()) {
                    seen.push_back(ref);
                    ++bounced;
                }
            }
            return Level().GetLevel()->LevelState() == LevelState::End;
        },
        30.0f);
    EXPECT_LT(highest, 0.1f) << "a walker climbed a rail";
    EXPECT_EQ(bounced, Level().CharactersNum()) << "every walker came off the left rail heading right";
}

TEST_F(ScenarioTest, ARunInWhichNoWalkerMakesProgressEndsWithTheWalkersStillOutLostAndStopped) {
    // Turned back along the start, the walkers pace between the left rail and the redirector for ever:
    // after their first lap they reach no new cell.
    AddLevelNode("Level2", R"({"template": "templates/interactables/Redirector.json",
                               "position": [0, 0, 1], "rotation": [0, 270, 0]})");
    PlayLevel("Level2");
    Level().StartRun();
    NewSounds();
    const float started = Now();
    const float stall = GameSettings::Required().RunStallTime();
    ASSERT_EQ(stall, 10.0f);
    ASSERT_TRUE(RunUntil([&] { return Level().GetLevel()->LevelState() == LevelState::End; }, stall + 30.0f));
    EXPECT_GE(Now() - started, stall);
    LevelStatusController& tally = *Level().StatusController();
    EXPECT_EQ(tally.DeadNum(), 10);
    EXPECT_EQ(tally.LeftNum(), 0);
    EXPECT_TRUE(Hypercasual::Template::UI::UILevelRoot::Of(Level().GetLevel())->FailScreen()->gameObject().activeSelf());
    const std::vector<std::string> atEnd = NewSounds();
    EXPECT_EQ(std::count(atEnd.begin(), atEnd.end(), "loose"), 1);
    // Taken out of play, they stand where they were and make no sound behind the fail screen.
    std::vector<glm::vec3> where;
    for (Character* walker : Walkers()) where.push_back(walker->transform().position());
    EXPECT_EQ(where.size(), 10u) << "they were still out, pacing";
    RunFor(5.0f);
    std::vector<glm::vec3> after;
    for (Character* walker : Walkers()) after.push_back(walker->transform().position());
    EXPECT_EQ(after, where);
    EXPECT_EQ(NewSounds(), std::vector<std::string>{});
}

TEST_F(ScenarioTest, WalkersStillWalkingToTheFinishNeverStallTheRun) {
    // Progress is a new cell reached, not a walker counted: a walk longer than the stall time, or a wait
    // between two walkers longer than it, ends with everyone home.
    struct Case {
        const char* name;
        const char* fixture;
        std::string settings;
        int walkers;
    } cases[] = {
        {"a walk of 50 s to a finish 85 units away", "fixtures/LongWalk", "{}", 3},
        {"two walkers 3 s apart, 2 s of stall time", "fixtures/Walk",
         R"({"charactersSpawnInterval": 3, "runStallTime": 2})", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PatchGameSettings(c.settings);
        PatchTemplateComponent(std::string("levels/") + c.fixture + ".json", "GameLevel",
                               R"({"charactersNum": )" + std::to_string(c.walkers) + "}");
        PlayLevel(c.fixture);
        Level().StartRun();
        ASSERT_TRUE(RunUntil([&] { return Level().GetLevel()->LevelState() == LevelState::End; }, 70.0f));
        LevelStatusController& tally = *Level().StatusController();
        EXPECT_EQ(tally.ReachedNum(), c.walkers);
        EXPECT_EQ(tally.DeadNum(), 0);
    }
}

}  // namespace
}  // namespace Walkers::Test
