/*
 * Plays small fixture levels and checks how walkers react to jumpers, redirectors, throwers, a
 * crate, hammers, breakable walls and the finish. A typical test ticks until a state such as
 * tweening or free fall begins, then compares the walker's motion with values read from the
 * component, so that retuning the assets does not break it. Tests with several cases restart the
 * fixture for each one and patch the JSON before playing. Two of the wall tests place walls and
 * walker themselves and trigger the hammer hit directly.
 */
#include <gtest/gtest.h>

#include "interactables/GameSettings.h"
#include "interactables/InteractableFinish.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractableRedirector.h"
#include "interactables/InteractableThrower.h"
#include "level_run/CharacterAnimator.h"
#include "level_run/CharacterAnimatorCallbacksReciever.h"
#include "level_run/DestructableCollection.h"
#include "level_run/DestructableObj.h"
#include "level_run/LevelRunFixture.h"
#include "level_run/LevelStatusController.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

// Gives the first object of the type in the running game, so it suits fixtures that hold just one.
// It returns a reference, so a missing object has to throw.
template <class T>
T& Find() {
    T* found = Platform::Engine::Current().FindFirstObjectOfType<T>();
    if (!found) throw std::runtime_error("missing component");
    return *found;
}

class ReactionTest : public LevelRunFixture {};

TEST_F(ReactionTest, AJumperHopsTheWalkerToItsJumpPointAndLaunchesItOnABallisticArc) {
    Character& walker = StartWith("fixtures/Jump");
    InteractableJump& jumper = Find<InteractableJump>();
    ASSERT_TRUE(RunUntil([&] { return walker.IsTweening(); }, 3.0f));
    EXPECT_TRUE(jumper.IsBusy());
    const float hopStart = Now();
    ASSERT_TRUE(RunUntil([&] { return !walker.IsTweening(); }, 1.0f));
    // The start and end of the hop are seen only at whole frames, so the measured time can be off
    // by about one; 1.5 frames are 0.025 seconds.
    EXPECT_NEAR(Now() - hopStart, jumper.AnimJumpDuration(), 1.5f / 60.0f);
    EXPECT_FALSE(jumper.IsBusy());
    ASSERT_TRUE(walker.IsFreeFall());
    const glm::vec3 launch = walker.transform().position();
    EXPECT_NEAR(glm::distance(launch, jumper.JumpPoint()->position()), 0.0f, 0.02f);

    // It lands where the launch velocity and gravity say, keeping its own heading.
    const float vy = jumper.JumpVelocity(), vz = jumper.ForwardVelocity();
    // Gravity points down with a negative y, while the formula below wants its positive size.
    const float g = -Platform::Physics::gravity().y;
    // The later root of launch.y + vy * t - g * t * t / 2 = 0, the time until the walker is back
    // at height 0. With vy 5, g 10 and a launch from height 0 it is (5 + 5) / 10 = 1 second; a
    // higher launch takes longer.
    const float flight = (vy + std::sqrt(vy * vy + 2.0f * g * launch.y)) / g;
    // Without the check for falling, a launch from close to the floor could pass for the landing
    // while the walker is still rising.
    ASSERT_TRUE(RunUntil(
        [&] { return walker.Body()->velocity().y < 0 && walker.transform().position().y <= 0.02f; }, 3.0f));
    EXPECT_NEAR(walker.transform().position().z, launch.z + vz * flight, 0.12f);
    EXPECT_NEAR(walker.transform().position().x, 0.0f, 0.01f);
    // Touching the floor and leaving the free-fall state need not happen in the same frame, so the
    // state gets its own wait.
    ASSERT_TRUE(RunUntil([&] { return !walker.IsFreeFall(); }, 1.0f));
    EXPECT_GT(walker.Direction().z, 0.99f);
}

TEST_F(ReactionTest, AJumperLaunchesAnAirborneWalkerAtOnceAndAThrowerLetsItBe) {
    for (bool thrower : {false, true}) {
        SCOPED_TRACE(thrower ? "thrower" : "jumper");
        TearDown();
        SetUp();
        // One fixture serves both cases, with the node's template swapped for the thrower. In this
        // merge null removes the override for the jumper's collider, which the new template could
        // not use. The thrower's own collider is made 3 high, from 0 to 3, so that a walker in the
        // air enters it.
        if (thrower)
            PatchLevelNode("fixtures/Airborne", "kind",
                           R"({"template": "templates/interactables/Thrower.json", "overrides": {
                               "#jumper/BoxCollider": null,
                               "#thrower/BoxCollider": {"size": [0.9, 3, 0.9], "center": [0, 1.5, 0]}}})");
        Character& walker = StartWith("fixtures/Airborne");
        // Looking for the base type finds whichever kind the case has placed.
        AInteractable& kind = Find<AInteractable>();
        bool tweened = false, busy = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                // Collected on every frame, because a hop or busy spell could begin and end before
                // the loop stops.
                tweened = tweened || walker.IsTweening();
                busy = busy || kind.IsBusy();
                // The jumper case ends with free fall; a walker the thrower leaves alone ends it
                // by walking past z 3.6.
                return walker.IsFreeFall() || walker.transform().position().z > 3.6f;
            },
            4.0f));
        EXPECT_FALSE(tweened);
        EXPECT_FALSE(busy);
        if (thrower) {
            EXPECT_FALSE(walker.IsFreeFall());
            EXPECT_GT(walker.Direction().z, 0.999f);
        } else {
            ASSERT_TRUE(walker.IsFreeFall());
            auto& jumper = static_cast<InteractableJump&>(kind);
            // Launched from where it met the jumper, high above its jump point.
            EXPECT_GT(walker.transform().position().y, 0.5f);
            // The vertical tolerance is the wider one because gravity may already have slowed the
            // rise when the launch is noticed. Nothing comparable acts on the forward speed.
            EXPECT_NEAR(walker.Body()->velocity().y, jumper.JumpVelocity(), 0.5f);
            EXPECT_NEAR(walker.Body()->velocity().z, jumper.ForwardVelocity(), 0.05f);
        }
    }
}

TEST_F(ReactionTest, ABusyJumperIsIgnoredUnlessItCannotBeBusy) {
    // Walkers come out close together and the hop is slow, so the second one enters during the first hop.
    for (bool canBeBusy : {true, false}) {
        SCOPED_TRACE(canBeBusy);
        TearDown();
        SetUp();
        // Patched before PlayLevel, which starts the engine on these files. A walker every 0.1
        // seconds against a hop of 0.6 seconds brings the second one in during the first hop.
        PatchGameSettings(R"({"charactersSpawnInterval": 0.1})");
        PatchTemplateComponent(
            "templates/interactables/Jumper.json", "InteractableJump",
            std::string(R"({"animJumpDuration": 0.6, "canBeBusy": )") + (canBeBusy ? "true" : "false") + "}");
        PlayLevel("fixtures/JumpBusy");
        Level().StartRun();
        // Held as Ref, since a walker may be gone before the three seconds are over.
        std::vector<Platform::Ref<Character>> hopped;
        RunUntil(
            [&] {
                for (Character* c : Walkers()) {
                    const Platform::Ref<Character> ref(c);
                    if (c->IsTweening() && std::find(hopped.begin(), hopped.end(), ref) == hopped.end())
                        hopped.push_back(ref);
                }
                // Never satisfied on purpose: RunUntil serves as a loop that looks at every frame
                // for the full time.
                return false;
            },
            3.0f);
        // The flag reads the other way round from what one may expect. When the jumper can be
        // busy, the second walker is ignored and one hop is seen; when it cannot, both walkers
        // hop.
        EXPECT_EQ(hopped.size(), canBeBusy ? 1u : 2u);
    }
}

TEST_F(ReactionTest, ARedirectorTurnsTheWalkerToItsHorizontalFacing) {
    struct Case {
        // Degrees about the vertical axis, with 0 facing +z.
        float yaw;
    } cases[] = {{90.0f}, {-45.0f}, {150.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        TearDown();
        SetUp();
        PatchLevelNode("fixtures/Redirect", "redirector",
                       R"({"rotation": [0, )" + std::to_string(c.yaw) + ", 0]}");
        Character& walker = StartWith("fixtures/Redirect");
        // The walker comes along +z with a Direction().z of 1, so a drop below 0.999 shows the
        // turn. The smallest turn in the table, 45 degrees, brings it down to about 0.707.
        ASSERT_TRUE(RunUntil([&] { return walker.Direction().z < 0.999f; }, 3.0f));
        const float rad = glm::radians(c.yaw);
        // A yaw of 90 gives x 1 and z 0, and 150 gives x 0.5 and z -0.866.
        EXPECT_NEAR(walker.Direction().x, std::sin(rad), 1e-4f);
        EXPECT_NEAR(walker.Direction().z, std::cos(rad), 1e-4f);
        RunFor(0.3f);
        // It walks the new way (friction trims the speed within a step, not the heading).
        const glm::vec3 v = walker.Body()->velocity();
        EXPECT_NEAR(v.x / glm::length(glm::vec2(v.x, v.z)), std::sin(rad), 0.01f);
        EXPECT_NEAR(walker.transform().forward().x, std::sin(rad), 0.01f);
    }
}

TEST_F(ReactionTest, AThrowerFlingsTheWalkerAlongItsOwnFacing) {
    Character& walker = StartWith("fixtures/Throw");
    InteractableThrower& thrower = Find<InteractableThrower>();
    ASSERT_TRUE(RunUntil([&] { return walker.IsTweening(); }, 3.0f));
    EXPECT_TRUE(thrower.IsBusy());
    auto* animator = walker.gameObject().GetComponentInChildren<Platform::Animator>();
    EXPECT_TRUE(animator->GetBool(CharacterAnimator::IsFlip));
    ASSERT_TRUE(RunUntil([&] { return !walker.IsTweening(); }, 1.0f));
    EXPECT_FALSE(thrower.IsBusy());
    EXPECT_FALSE(animator->GetBool(CharacterAnimator::IsFlip));
    EXPECT_NEAR(walker.Direction().x, 1.0f, 1e-4f);  // the thrower faces +x; the walker came along +z
    const glm::vec3 v = walker.Body()->velocity();
    EXPECT_NEAR(v.x, thrower.ForwardVelocity(), 0.3f);
    // Only a lower bound, since gravity may already have taken some of the upward speed.
    EXPECT_GT(v.y, 0.5f * thrower.JumpVelocity());
    RunFor(0.2f);
    // The model is back in line with the root, and the catapult played its throw.
    const glm::quat local = walker.Animator()
                                ->gameObject()
                                .GetComponentInChildren<Platform::Animator>()
                                ->transform()
                                .localRotation();
    // A quaternion and its negative are the same rotation, so both w = 1 and w = -1 mean no turn
    // against the parent.
    EXPECT_NEAR(std::abs(local.w), 1.0f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return !walker.IsFreeFall(); }, 3.0f));
    EXPECT_GT(walker.transform().position().x, 3.0f);
    EXPECT_NEAR(walker.Direction().x, 1.0f, 1e-4f);
}

TEST_F(ReactionTest, AWalkerClimbsOntoACrateAndOverIt) {
    Character& walker = StartWith("fixtures/Box");
    float highest = 0.0f;
    RunUntil(
        [&] {
            // The peak is gathered while ticking, since the height at the end alone would not show
            // the climb.
            highest = std::max(highest, walker.transform().position().y);
            return walker.transform().position().z > 3.0f;
        },
        4.0f);
    EXPECT_NEAR(highest, 0.45f, 0.05f);  // the crate's top
    EXPECT_GT(walker.Direction().z, 0.99f);
}

TEST_F(ReactionTest, AHammerBreaksTheWallsInReachOnceAndServesOneWalker) {
    PlayLevel("fixtures/Hammer");
    Level().StartRun();
    std::vector<Platform::Ref<Character>> swung;
    bool hit = false;
    glm::vec3 impact{0.0f};
    // Keeps the subscriptions for the whole run. It is declared after `hit` and `impact`, which
    // the callbacks write by reference, and is therefore destroyed before them.
    std::vector<Platform::Subscription> watching;
    RunUntil(
        [&] {
            for (Character* c : Walkers()) {
                const Platform::Ref<Character> ref(c);
                // A walker hammers for many frames but must be entered only once, or each frame
                // would add another subscription.
                if (c->IsHammering() && std::find(swung.begin(), swung.end(), ref) == swung.end()) {
                    swung.push_back(ref);
                    auto* relay =
                        c->gameObject().GetComponentInChildren<CharacterAnimatorCallbacksReciever>();
                    // `ref` is local to the loop and has to be captured by value; the other
                    // variables outlive the callback. The impact point is read inside the event
                    // because it is part of the walker and may have moved by the time the run is
                    // over.
                    watching.push_back(relay->HammerDownHitEvent.Subscribe([&, ref] {
                        hit = true;
                        impact = ref->Animator()->HammerHitVfxPos()->position();
                    }));
                }
            }
            return false;
        },
        5.0f);
    ASSERT_EQ(swung.size(), 1u);
    ASSERT_TRUE(hit);
    const float reach = GameSettings::Required().HammerDistance();
    ASSERT_EQ(DestructableCollection::DestructableObjs.size(), 2u);
    int broken = 0;
    for (const auto& wall : DestructableCollection::DestructableObjs) {
        const float distance = glm::distance(wall->transform().position(), impact);
        SCOPED_TRACE(distance);
        // The expected result is worked out for each wall from its distance to the impact, with a
        // wall exactly at the reach counted as hit.
        EXPECT_EQ(wall->IsBroken(), distance <= reach);
        broken += wall->IsBroken() ? 1 : 0;
    }
    // Makes sure that the fixture shows both sides of the rule: one wall within reach and one
    // beyond it.
    EXPECT_EQ(broken, 1);
}

TEST_F(ReactionTest, AWallAtExactlyTheHammerReachBreaksAndOneJustBeyondDoesNot) {
    PlayLevel("fixtures/Walk");
    auto& near = *Platform::Instantiate<DestructableObj>(
        *Platform::Engine::Current().assets().Load<Platform::Template>(
            "templates/blocks/BreakableWall.json"));
    auto& far = *Platform::Instantiate<DestructableObj>(
        *Platform::Engine::Current().assets().Load<Platform::Template>(
            "templates/blocks/BreakableWall.json"));
    const float reach = GameSettings::Required().HammerDistance();
    // With x and y at zero the distance to the impact at the origin is just the size of z, so no
    // rounding blurs the comparison.
    near.transform().SetPosition({0.0f, 0.0f, reach});
    // The next float above the reach, the smallest possible step too far. The minus sign puts this
    // wall on the other side of the impact.
    far.transform().SetPosition({0.0f, 0.0f, -std::nextafter(reach, 10.0f)});
    auto* prefab = GameSettings::Required().CharacterPrefab();
    Character* walker = Platform::Instantiate<Character>(*prefab);
    // Kinematic, so that gravity does not move the walker during the tick.
    walker->Body()->SetIsKinematic(true);
    Tick();
    walker->Animator()->SetHammerDown();
    // No frame runs between placing the impact point and the hit, so the animation cannot move it
    // away.
    walker->Animator()->HammerHitVfxPos()->SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(walker->Animator()->Hammer()->gameObject().activeSelf());
    walker->gameObject().GetComponentInChildren<CharacterAnimatorCallbacksReciever>()->HammerDownHit();
    EXPECT_FALSE(walker->IsHammering());
    EXPECT_FALSE(walker->Animator()->Hammer()->gameObject().activeSelf());
    EXPECT_TRUE(near.IsBroken());
    EXPECT_FALSE(far.IsBroken());
}

TEST_F(ReactionTest, OneHitBreaksEveryWallInReachAndABrokenWallHitAgainIsPushedAgain) {
    // A wide floor, so the scattered pieces come to rest on it.
    AddLevelNode("fixtures/Walk", R"({"template": "templates/blocks/Floor.json", "position": [0, -0.25, 0],
                                     "scale": [30, 0.5, 30]})");
    PlayLevel("fixtures/Walk");
    auto* wallTemplate = Platform::Engine::Current().assets().Load<Platform::Template>(
        "templates/blocks/BreakableWall.json");
    // Two walls either side of the point of impact, both within the hammer's reach.
    DestructableObj* walls[] = {Platform::Instantiate<DestructableObj>(*wallTemplate),
                                Platform::Instantiate<DestructableObj>(*wallTemplate)};
    // Both walls are sqrt(0.2 * 0.2 + 1.2 * 1.2), about 1.22, from the impact at height 0.3.
    walls[0]->transform().SetPosition({0.0f, 0.5f, 1.2f});
    walls[1]->transform().SetPosition({0.0f, 0.5f, -1.2f});
    Character* walker = Platform::Instantiate<Character>(*GameSettings::Required().CharacterPrefab());
    walker->Body()->SetIsKinematic(true);
    // The walker stands 8 away from the walls, because the reach is measured from the impact point
    // and not from the walker.
    walker->transform().SetPosition({0.0f, 0.0f, 8.0f});
    Tick();
    auto* relay = walker->gameObject().GetComponentInChildren<CharacterAnimatorCallbacksReciever>();
    // The impact point is set anew on each strike, since the frames in between may have moved it.
    const auto strike = [&] {
        walker->Animator()->SetHammerDown();
        walker->Animator()->HammerHitVfxPos()->SetPosition({0.0f, 0.3f, 0.0f});
        relay->HammerDownHit();
    };
    const auto pieces = [&] {
        std::vector<glm::vec3> at;
        for (DestructableObj* wall : walls)
            for (auto* body : wall->gameObject().GetComponentsInChildren<Platform::Rigidbody>())
                at.push_back(body->transform().position());
        return at;
    };
    // Gives the largest distance any one piece has moved. Pieces are paired by index, so both
    // lists must hold the same bodies in the same order; `b` must not be shorter than `a`.
    const auto moved = [](const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
        float most = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, glm::distance(a[i], b[i]));
        return most;
    };
    strike();
    for (DestructableObj* wall : walls) {
        EXPECT_TRUE(wall->IsBroken());
        EXPECT_FALSE(wall->GetComponent<Platform::BoxCollider>()->enabled());
    }
    RunFor(3.0f);  // the pieces come to rest on the floor
    const std::vector<glm::vec3> resting = pieces();
    ASSERT_EQ(resting.size(), 16u);
    RunFor(0.2f);
    // Shows that the pieces lie still over the same 0.2 seconds used after the second strike.
    // Otherwise movement left from the first hit could pass for the second push.
    EXPECT_LT(moved(resting, pieces()), 0.02f) << "the pieces had not settled";
    const std::vector<glm::vec3> before = pieces();
    strike();
    RunFor(0.2f);
    EXPECT_GT(moved(before, pieces()), 0.1f) << "the second hit did not push the pieces";
    for (DestructableObj* wall : walls) {
        EXPECT_TRUE(wall->IsBroken());
        EXPECT_FALSE(wall->GetComponent<Platform::BoxCollider>()->enabled());
    }
}

TEST_F(ReactionTest, TheFinishCountsTheWalkerAtOnceAndItDancesWithinTheRadius) {
    Character& walker = StartWith("fixtures/Walk");
    const Platform::Ref<Character> ref(&walker);
    ASSERT_TRUE(RunUntil([&] { return walker.IsGoingToFinish(); }, 8.0f));
    // Counted as soon as the walker heads for the finish, before it has taken its place there.
    EXPECT_EQ(Level().StatusController()->ReachedNum(), 1);
    EXPECT_TRUE(walker.Body()->isKinematic());
    RunFor(2.0f);
    // The walker must still exist after the two seconds, or the plain reference used below would
    // be invalid.
    ASSERT_TRUE(ref);
    auto* animator = walker.gameObject().GetComponentInChildren<Platform::Animator>();
    EXPECT_TRUE(animator->GetBool(CharacterAnimator::Dance));
    EXPECT_EQ(animator->GetCurrentStateName(), "Dance");
    const auto& finish = Find<InteractableFinish>();
    // The small margin absorbs rounding for a walker standing right on the edge of the radius.
    EXPECT_LE(glm::distance(walker.transform().position(), finish.transform().position()),
              finish.DanceRadius() + 1e-3f);
}

}  // namespace
}  // namespace Walkers::Test
