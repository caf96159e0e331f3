/*
 * Checks placing interactables with a finger: where the ghost may stand, how it snaps and aims,
 * and what a release does. Nearly all tests run a level: a touch is queued, a frame runs, and the
 * test reads the ghost, the placed pieces and the energy. A one-stage kind such as the jumper is
 * settled by its release, while a two-stage kind such as the box is set down first and waits for a
 * second touch to aim it. Assets and settings are patched before Play, and Ghost() needs a
 * placement under way.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "interactables/AInteractable.h"
#include "interactables/AInteractableBlueprint.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractableBlueprintPosRot.h"
#include "interactables/PlacementFixture.h"
#include "level_run/CameraMovement.h"
#include "interactables/EnergyController.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

TEST(BlueprintSnapTest, YawSnapsToFifteenDegreesWithHalvesToEven) {
    // Halves go to the even multiple of 15: 22.5 is 1.5 steps and goes up to 2 (30), while 37.5 is
    // 2.5 steps and goes down to 2 (30 again). The result is not wrapped, so 353 gives 360 and not
    // 0.
    const struct {
        float yaw, snapped;
    } cases[] = {{7, 0},      {8, 15},    {22.5f, 30}, {37.5f, 30}, {7.5f, 0},
                 {52.5f, 60}, {180, 180}, {352, 345},  {353, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_FLOAT_EQ(AInteractableBlueprint::SnapYaw(c.yaw), c.snapped);
    }
}

class BlueprintTest : public PlacementFixture {
protected:
    AInteractableBlueprint& Ghost() const { return *Placer().CurrentBlueprint(); }
    /// The one placed interactable.
    AInteractable& Placed() const {
        // Pieces already marked destroyed can still be listed, so they are skipped and the last
        // live one wins. At least one must exist, which the callers assert through PlacedCount()
        // before they come here.
        AInteractable* last = nullptr;
        for (auto* a : Placer().gameObject().GetComponentsInChildren<AInteractable>(true))
            if (!a->gameObject().IsDestroyed()) last = a;
        return *last;
    }
    static glm::vec2 ButtonCentre(const std::string& name) {
        const auto found = Platform::Engine::Current().System<Platform::UiSystem>().FindActiveElement(name);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing button is
        // recorded as a failure and the test goes on with pixel (0, 0). Only active elements are
        // found, so ask before the palette hides.
        EXPECT_TRUE(found.screenCenter) << name;
        return found.screenCenter.value_or(glm::vec2(0.0f));
    }
    /// The floor point under a screen pixel, through the level camera.
    glm::vec3 FloorUnder(const glm::vec2& pixel) const {
        const Platform::Ray ray =
            Level().GetCameraMovement()->Camera()->ScreenPointToRay(glm::vec3(pixel, 0.0f));
        Platform::RaycastHit hit;
        EXPECT_TRUE(Platform::Physics::Raycast(ray.origin, ray.direction, hit, 100.0f,
                                               Platform::Layers::GetMask({"Floor"}),
                                               Platform::QueryTriggerInteraction::Collide));
        return hit.point;
    }
    /// A finger already down on (x, z), then the placement of `kind` starts as a palette press would.
    void StartAt(InteractableType kind, float x, float z) {
        // The finger has to be down before the placement starts, because a one-stage ghost is
        // cancelled by a frame without a finger. The last frame lets the new ghost take its spot.
        FingerTo(x, z);
        Placer().StartPlacing(kind);
        Tick();
    }
};

TEST_F(BlueprintTest, TheSpotRuleAcceptsLevelGroundAndSlopesUpToEighteenDegrees) {
    Play();
    // The ramps of 18 and 19 degrees lie on either side of the slope limit, and the same water
    // spot is tried with two kinds, so only the kind can explain the different answers.
    const struct {
        const char* where;
        InteractableType kind;
        float x, z;
        bool available;
    } cases[] = {
        {"flat floor", InteractableType::Jumper, 0, 1, true},
        {"18 degree ramp", InteractableType::Jumper, -2.5f, 5, true},
        {"19 degree ramp", InteractableType::Jumper, 2.5f, 5, false},
        // Water is a trigger on the floor layer: only a kind that may stand in water takes it.
        {"water, jumper", InteractableType::Jumper, 0, 10, false},
        {"water, box", InteractableType::Box, 0, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        StartAt(c.kind, c.x, c.z);
        EXPECT_EQ(Ghost().IsAvailable(), c.available);
        const glm::vec3 hit = FloorAt(c.x, c.z);
        EXPECT_NEAR(glm::distance(Ghost().transform().position(), hit), 0.0f, 0.05f);
        // Cancelling before the finger lifts keeps the release from placing a piece, which would
        // otherwise stand in the way of a later case on the same spot.
        Placer().Cancel();
        Lift();
    }
}

TEST_F(BlueprintTest, NearABadSpotTheGhostStaysOnTheGoodOneUntilTheThreshold) {
    // The finger moves about 2.5 units from the good spot to the bad one. With a threshold of 3
    // that is still near, so the ghost stays behind on the good spot; with 2 it is too far, and
    // the ghost goes to the ramp and turns unavailable.
    const struct {
        float threshold;
        bool staysAvailable;
    } cases[] = {{3.0f, true}, {2.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        // Each case needs a level started with its own settings, so the fixture is rebuilt by hand
        // inside the loop. SetUp() patches settings too, so the case's own patch comes after it
        // and before Play().
        TearDown();
        SetUp();
        PatchGameSettings(R"({"wrongSpawnThreshold": )" + std::to_string(c.threshold) + "}");
        Play();
        const int energy = Energy();
        StartAt(InteractableType::Jumper, 2.5f, 2.0f);
        ASSERT_TRUE(Ghost().IsAvailable());
        const glm::vec3 good = Ghost().transform().position();
        // The 19 degree ramp, about 2.5 units on.
        FingerTo(2.5f, 4.5f);
        EXPECT_EQ(Ghost().IsAvailable(), c.staysAvailable);
        if (c.staysAvailable) {
            // Exact equality is meant here: the ghost must not have moved at all, not even by a
            // rounding step.
            EXPECT_EQ(Ghost().transform().position(), good);
        }
        Lift();
        // The release places at the ghost's spot and not under the finger, so the jumper lands
        // although the finger is over the steep ramp. It costs 1 energy; the refused drop costs
        // nothing.
        EXPECT_EQ(PlacedCount(), c.staysAvailable ? 1 : 0);
        EXPECT_EQ(Energy(), c.staysAvailable ? energy - 1 : energy);
    }
}

TEST_F(BlueprintTest, TheFootprintOffsetIsAddedInWorldAxesNotTurnedWithTheGhost) {
    // A probe ghost turned a quarter about up, whose small footprint sits 1 unit ahead along z.
    WriteAsset("templates/blueprints/Probe.json", R"({"id": "bp", "rotation": [0, 90, 0], "components": [
        {"type": "BoxCollider", "enabled": false, "center": [0, 0.35, 1], "size": [0.2, 0.2, 0.2]},
        {"type": "InteractableBlueprintPos", "castingCol": "#bp/BoxCollider", "checkLayers": ["Interactables"]}]})");
    PatchGameSettings(R"({"interactables": {"Hammer": {"blueprint": "templates/blueprints/Probe.json"}}})");
    Play();
    // The footprint's centre is (0, 0.35, 1) from the ghost. Added in world axes it meets the
    // first obstacle exactly; turned by the ghost's 90 degrees it would be (1, 0.35, 0) and meet
    // the second one instead. The two opposite answers therefore tell the two ways apart.
    const glm::vec3 spot = FloorAt(0, 1);
    const struct {
        const char* where;
        glm::vec3 obstacle;
        bool available;
    } cases[] = {
        {"obstacle 1 along world z", spot + glm::vec3(0, 0.35f, 1), false},
        {"obstacle 1 along the ghost's turned axis", spot + glm::vec3(1, 0.35f, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Platform::GameObject* obstacle = Platform::GameObject::Create("Obstacle");
        // The probe checks only this layer, so an obstacle left on another one would not block it.
        obstacle->SetLayer(Platform::Layers::NameToLayer("Interactables"));
        obstacle->transform().SetPosition(c.obstacle);
        obstacle->AddComponent<Platform::BoxCollider>()->SetSize(glm::vec3(0.2f));
        Tick();
        StartAt(InteractableType::Hammer, 0, 1);
        EXPECT_EQ(Ghost().IsAvailable(), c.available);
        Placer().Cancel();
        Lift();
        // The obstacle has to be gone before the next case begins, or the first one would still
        // block the spot where the second case expects room.
        Platform::DestroyImmediate(obstacle);
    }
}

TEST_F(BlueprintTest, TheSecondStageAimsInFifteenDegreeStepsAndItsReleasePlaces) {
    Play();
    StartAt(InteractableType::Box, 0, 1);
    Lift();
    // The cast to a reference throws if the box's ghost is not of the two-stage type, so a wrong
    // type fails the test here.
    auto& ghost = dynamic_cast<InteractableBlueprintPosRot&>(Ghost());
    ASSERT_TRUE(ghost.IsPosSet());
    Tick(3);  // no finger: the aim waits
    EXPECT_TRUE(Placer().IsPlacing());
    const glm::vec3 at = ghost.transform().position();
    // The finger aims at a point 2 units away at yaw 50, about (1.53, 0, 1.29) from the ghost. 50
    // / 15 is 3.33, which rounds to 3 steps, hence 45.
    const float yaw = glm::radians(50.0f);
    FingerAt(Screen(at + 2.0f * glm::vec3(std::sin(yaw), 0, std::cos(yaw))));
    EXPECT_NEAR(ghost.transform().eulerAngles().y, 45.0f, 0.01f);
    // Once the position is set, the finger only turns the ghost and must not drag it along.
    EXPECT_EQ(ghost.transform().position(), at);
    Lift();
    EXPECT_FALSE(Placer().IsPlacing());
    EXPECT_EQ(PlacedCount(), 1);
    EXPECT_EQ(Energy(), 9);
}

TEST_F(BlueprintTest, AFrameWithNoFingerCancelsAOneStageGhostWhileATwoStageOneWaits) {
    Play();
    const struct {
        InteractableType kind;
        bool stillPlacing;
    } cases[] = {{InteractableType::Jumper, false}, {InteractableType::Box, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(InteractableTypeName(c.kind)));
        // No touch is fed in at all here, so the very first frames of the placement already run
        // without a finger.
        Placer().StartPlacing(c.kind);
        Tick(2);
        EXPECT_EQ(Placer().IsPlacing(), c.stillPlacing);
        // Starting a placement is free for both kinds: neither the cancelled ghost nor the waiting
        // one has taken energy.
        EXPECT_EQ(Energy(), 10);
        if (Placer().IsPlacing()) Placer().Cancel();
        Tick();
    }
}

// A finger hides what is under it: on touch the ghost stands a little above the finger, so its tick or
// cross shows; a mouse pointer puts it where it points. Aiming goes by the finger itself.
TEST_F(BlueprintTest, OnTouchTheGhostStandsAboveTheFingerAndWithAMouseAtThePointer) {
    PatchGameSettings(R"({"touchGhostLift": 110})");
    Play();
    const glm::vec2 finger = Screen(FloorAt(0, 1));
    const float lift = AInteractableBlueprint::TouchLiftPixels();
    // A lift of a few pixels would be lost in the 0.05 unit tolerance below, and the test could
    // then not tell a lifted ghost from one right under the finger.
    ASSERT_GT(lift, 20.0f);
    // The water counts as floor though it is a trigger, so triggers are included in the ray, as
    // they are in FloorAt().
    const auto floorUnder = [&](const glm::vec2& pixel) {
        const Platform::Ray ray = Level().GetCameraMovement()->Camera()->ScreenPointToRay(glm::vec3(pixel, 0));
        Platform::RaycastHit hit;
        EXPECT_TRUE(Platform::Physics::Raycast(ray.origin, ray.direction, hit, 100.0f,
                                               Platform::Layers::GetMask({"Floor"}),
                                               Platform::QueryTriggerInteraction::Collide));
        return hit.point;
    };
    for (InteractableType kind : {InteractableType::Jumper, InteractableType::Box}) {
        SCOPED_TRACE(InteractableTypeName(kind));
        FingerAt(finger);
        Placer().StartPlacing(kind);
        FingerAt(finger);
        EXPECT_NEAR(glm::distance(Ghost().transform().position(), floorUnder(finger + glm::vec2(0, lift))), 0.0f,
                    0.05f);
        Lift();
        // A two-stage ghost can outlive the release because it waits for its aim. It is cancelled
        // so that the next case starts with no placement under way.
        if (Placer().IsPlacing()) Placer().Cancel();
        Tick();
    }
    // The same pixel is now pressed with the mouse button instead of a touch, so the kind of
    // pointer is what decides whether the ghost is lifted.
    _input.Next([finger](Platform::InputState& s) {
        s.SetMousePosition(finger);
        s.SetMouseButton(0, true);
    });
    Tick();
    Placer().StartPlacing(InteractableType::Jumper);
    Tick();
    EXPECT_NEAR(glm::distance(Ghost().transform().position(), floorUnder(finger)), 0.0f, 0.05f);
}

// A drop the spot cannot take says why on the hint line for a moment; the ghost stays where it was let
// go with its cross, then shrinks away, and the palette is back with nothing spent.
TEST_F(BlueprintTest, ARefusedDropSaysWhyAndShowsItsCrossWhereItWasLetGo) {
    const struct {
        const char* where;
        InteractableType kind;
        float x, z;
        const char* reason;
    } cases[] = {
        {"jumper on the water", InteractableType::Jumper, 0, 10, "refusedWater"},
        {"jumper on the 19 degree ramp", InteractableType::Jumper, 2.5f, 5, "refusedSlope"},
        {"box on the 19 degree ramp", InteractableType::Box, 2.5f, 5, "refusedSlope"},
        {"hammer on a placed jumper", InteractableType::Hammer, 0, 1, "refusedBlocked"},
        {"redirector on a placed jumper", InteractableType::Redirector, 0, 1, "refusedBlocked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TearDown();
        SetUp();
        Play();
        // The jumper at (0, 1) stands there in every case, which is why the count stays 1 below.
        // Energy is read after it is placed, so the comparison covers the refused drop alone.
        ASSERT_TRUE(Placer().PlaceAt(InteractableType::Jumper, FloorAt(0, 1), 0.0f));
        const int energy = Energy();
        StartAt(c.kind, c.x, c.z);
        ASSERT_FALSE(Ghost().IsAvailable());
        // After the release there is no current blueprint, so Ghost() can no longer be used. The
        // Ref still reaches the refused ghost while it lives and turns false once it is destroyed,
        // where a plain pointer would dangle.
        const Platform::Ref<AInteractableBlueprint> ghost(&Ghost());
        Lift();
        EXPECT_FALSE(Placer().IsPlacing());
        EXPECT_EQ(PlacedCount(), 1);
        EXPECT_EQ(Energy(), energy);
        EXPECT_EQ(Placer().AdviceId(), c.reason);
        EXPECT_GT(Placer().AdviceSeconds(), 0.0f);
        auto* hud = Level().gameObject().transform().Find("Hud");
        EXPECT_TRUE(hud->gameObject().activeSelf()) << "the palette is back";
        ASSERT_TRUE(ghost) << "the refused ghost stays a moment where it was let go";
        EXPECT_NEAR(glm::distance(ghost->transform().position(), FloorAt(c.x, c.z)), 0.0f, 0.05f);
        auto* cross = ghost->transform().Find("Cross");
        ASSERT_NE(cross, nullptr);
        EXPECT_TRUE(cross->gameObject().activeSelf());
        // Runs through the hold and the time after it, with 0.2 seconds to spare, so the ghost
        // must have been removed by then.
        RunFor(AInteractableBlueprint::kRefusedHoldSeconds + AInteractableBlueprint::kRefusedSeconds + 0.2f);
        EXPECT_FALSE(ghost) << "then it is gone";
    }
}

// A press and release on a palette button, without a drag, is a tap on the button: it places nothing on
// the floor under it (the palette hides while placing) and spends nothing, quick or held, touch or mouse.
TEST_F(BlueprintTest, ATapOnAPaletteButtonPlacesNothingAndSpendsNothing) {
    const struct {
        const char* tap;
        InteractableType kind;
        int heldFrames;  // 0: pressed and lifted within one frame
        glm::vec2 off;   // a thumb lands a few pixels off the centre
    } cases[] = {{"quick jumper", InteractableType::Jumper, 0, {0, 0}},
                 {"held jumper, 6 px off", InteractableType::Jumper, 6, {6, -4}},
                 {"held hammer", InteractableType::Hammer, 3, {-5, 3}},
                 {"held box", InteractableType::Box, 6, {0, 0}},
                 {"quick thrower", InteractableType::Thrower, 0, {3, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        TearDown();
        SetUp();
        Play();
        const std::string name = "Palette" + std::string(InteractableTypeName(c.kind));
        // The centre is read before the press, while the button is still shown.
        const glm::vec2 button = ButtonCentre(name) + c.off;
        // Touch and release go into one input step, so a single frame sees both. The two further
        // frames give a piece placed late the chance to show up.
        if (c.heldFrames == 0) {
            _input.Next([button](Platform::InputState& s) {
                s.SetTouch(0, button);
                s.ReleaseTouch(0);
            });
            Tick(3);
        } else {
            FingerAt(button);
            // The loop starts at 1 because the call above was already the first held frame: 6 held
            // frames are 1 + 5.
            for (int i = 1; i < c.heldFrames; ++i) FingerAt(button);
            Lift();
        }
        Tick();
        EXPECT_FALSE(Placer().IsPlacing());
        EXPECT_EQ(PlacedCount(), 0);
        EXPECT_EQ(Energy(), 10);
    }
}

// A drag from the button to the floor still places.
TEST_F(BlueprintTest, ADragFromThePaletteToTheFloorPlaces) {
    Play();
    FingerAt(ButtonCentre("PaletteJumper"));
    // The press on the button starts the placement. The first of these two frames carries the
    // finger off the button to the floor, and the second holds it there before the release.
    FingerAt(Screen({0, 0, 3}));
    FingerAt(Screen({0, 0, 3}));
    Lift();
    Tick();
    EXPECT_EQ(PlacedCount(), 1);
    // The cost is read from the settings, so the test holds when the jumper's price changes.
    EXPECT_EQ(Energy(), 10 - GameSettings::Instance()->Interactables()[InteractableType::Jumper].EnergyCost());
}

// While a piece is being aimed its palette button is hidden; a touch where it stood is the level's and
// aims, and its release places the piece.
TEST_F(BlueprintTest, AnAimingTouchWhereTheHiddenPaletteButtonStoodAimsAndPlaces) {
    for (InteractableType kind : {InteractableType::Box, InteractableType::Redirector, InteractableType::Thrower}) {
        SCOPED_TRACE(InteractableTypeName(kind));
        TearDown();
        SetUp();
        Play();
        // The pixel has to be remembered now: during the aim the button is inactive and could not
        // be found.
        const glm::vec2 button = ButtonCentre("Palette" + std::string(InteractableTypeName(kind)));
        FingerAt(button);
        FingerTo(0, 3);
        FingerTo(0, 3);
        Lift();
        ASSERT_TRUE(Placer().IsPlacing());
        // The result is dropped on purpose. The call marks the sounds so far as heard, so the
        // count of "destroy" below covers only the aiming touch and its release.
        NewSounds();
        FingerAt(button);
        FingerAt(button);
        Lift();
        Tick();
        EXPECT_FALSE(Placer().IsPlacing());
        EXPECT_EQ(PlacedCount(), 1);
        const std::vector<std::string> sounds = NewSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "destroy"), 0);
    }
}

TEST_F(BlueprintTest, LettingGoOverTheHudGivesThePlacementUp) {
    const struct {
        const char* where;
        InteractableType kind;
    } cases[] = {{"jumper onto the run button", InteractableType::Jumper},
                 {"box onto the run button", InteractableType::Box}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TearDown();
        SetUp();
        Play();
        const glm::vec2 run = ButtonCentre("RunButton");
        StartAt(c.kind, 0, 1);
        // The spot has to be a good one first. Otherwise the empty result could come from a
        // refused spot instead of from letting go over the HUD.
        ASSERT_TRUE(Ghost().IsAvailable());
        FingerAt(run);
        Lift();
        Tick();
        EXPECT_FALSE(Placer().IsPlacing());
        EXPECT_EQ(PlacedCount(), 0);
        EXPECT_EQ(Energy(), 10);
        // The finger was lifted on the run button, but its press began on the floor, so this must
        // not count as a click that starts the run.
        EXPECT_FALSE(Level().IsRunStarted());
    }
}

class AimTest : public BlueprintTest {
protected:
    /// 48 dp in screen pixels: 132 pixels of the 1080x1920 reference, scaled as the screen canvases are.
    static float Dp48() {
        // The side that fits tighter decides: 1080x2400 gives min(1, 1.25) = 1 and 132 pixels, and
        // 540x1200 gives 0.5 and 66.
        const float scale = std::min(static_cast<float>(Platform::Screen::width()) / 1080.0f,
                                     static_cast<float>(Platform::Screen::height()) / 1920.0f);
        return 132.0f * scale;
    }
    /// A two-stage ghost of `kind` set down at x, z and waiting for its aim.
    InteractableBlueprintPosRot& SetDown(InteractableType kind, float x, float z) {
        StartAt(kind, x, z);
        Lift();
        auto& ghost = dynamic_cast<InteractableBlueprintPosRot&>(Ghost());
        EXPECT_TRUE(ghost.IsPosSet());
        return ghost;
    }
    // Takes the yaw from the forward vector: 0 along +z and 90 along +x. atan2 gives -180 to 180,
    // and adding 360 before the fmod brings that into 0 up to 360, so -90 becomes 270.
    static float Yaw(const Platform::Transform& t) {
        const glm::vec3 f = t.forward();
        return std::fmod(glm::degrees(std::atan2(f.x, f.z)) + 360.0f, 360.0f);
    }
};

TEST_F(AimTest, ATapNearTheGhostConfirmsItsAimAndOneFartherAimsAtIt) {
    Play();
    // Screen pixels per dp, 2.75 at the reference size, where 40 dp are 110 pixels and 56 dp are
    // 154.
    const float dp = Dp48() / 48.0f;
    // The offsets of 40 and 56 dp lie on either side of the 48 dp reach: within it a tap keeps the
    // yaw the ghost had, beyond it the tap's direction becomes the yaw.
    const struct {
        const char* tap;
        glm::vec2 offset;  // screen pixels from the ghost's centre (y up)
        bool aims;
        float yaw;  // when it aims
    } cases[] = {
        {"on the centre", {0, 0}, false, 0},
        {"4 px off", {4, 0}, false, 0},
        {"4 px up", {0, 4}, false, 0},
        {"8 px below", {0, -8}, false, 0},
        {"40 dp to the side", {40 * dp, 0}, false, 0},
        {"40 dp below", {0, -40 * dp}, false, 0},
        {"56 dp to the side", {56 * dp, 0}, true, 90},
        {"64 dp below", {0, -64 * dp}, true, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        auto& ghost = SetDown(InteractableType::Thrower, 0, 1);
        // The yaw and the centre are taken before the tap, because its release ends the placement
        // and the ghost is not to be used after that.
        const float before = Yaw(ghost.transform());
        const glm::vec2 centre = Screen(ghost.transform().position());
        FingerAt(centre + c.offset);
        Lift();
        ASSERT_EQ(PlacedCount(), 1);
        EXPECT_NEAR(Yaw(Placed().transform()), c.aims ? c.yaw : before, 0.01f);
        // Taking the piece away frees the spot for the next case and gives its energy back, which
        // the check after the loop relies on: eight pieces placed and removed, and still 10.
        Placer().Deconstruct(&Placed());
        Tick();
    }
    EXPECT_EQ(Energy(), 10);
}

TEST_F(AimTest, ADragStillAimsAndKeepsItsAimWhenItEndsOnTheGhost) {
    Play();
    auto& ghost = SetDown(InteractableType::Box, 0, 1);
    const glm::vec3 at = ghost.transform().position();
    const glm::vec2 centre = Screen(at);
    FingerAt(centre);
    const float yaw = glm::radians(50.0f);
    const glm::vec2 out = Screen(at + 2.0f * glm::vec3(std::sin(yaw), 0, std::cos(yaw)));
    // Six even steps from the ghost outward make this a drag and not a jump. It begins within a
    // tap's reach, so the aim has to follow once the finger has moved away.
    for (int i = 1; i <= 6; ++i) FingerAt(glm::mix(centre, out, static_cast<float>(i) / 6.0f));
    EXPECT_NEAR(Yaw(ghost.transform()), 45.0f, 0.01f);
    // Back onto the ghost to let go: the aim stays where the drag left it.
    FingerAt(centre + glm::vec2(3, -5));
    Lift();
    ASSERT_EQ(PlacedCount(), 1);
    // The release point lies right of and below the centre, so an aim taken from it would be far
    // from 45. A plain tap there would have kept the starting yaw, which is not 45 either.
    EXPECT_NEAR(Yaw(Placed().transform()), 45.0f, 0.01f);
}

TEST_F(AimTest, ATapOnTheFootprintConfirmsEvenBeyondAThumbsReach) {
    // A long probe ghost whose footprint reaches 3 units to each side, well past 48 dp at this zoom.
    WriteAsset("templates/blueprints/LongProbe.json", R"({"id": "bp", "components": [
        {"type": "BoxCollider", "enabled": false, "center": [0, 0.35, 0], "size": [6, 0.2, 0.4]},
        {"type": "InteractableBlueprintPosRot", "castingCol": "#bp/BoxCollider", "checkLayers": []}]})");
    PatchGameSettings(R"({"interactables": {"Box": {"blueprint": "templates/blueprints/LongProbe.json"}}})");
    Play();
    auto& ghost = SetDown(InteractableType::Box, 0, 1);
    const glm::vec3 at = ghost.transform().position();
    const glm::vec2 twoAside = Screen(at + glm::vec3(2.0f, 0, 0));
    // Makes sure the tap is out of the 48 dp reach. Since 2 units are inside the footprint's 3,
    // only the footprint can then make it a confirming tap.
    ASSERT_GT(glm::distance(twoAside, Screen(at)), Dp48());
    FingerAt(twoAside);
    Lift();
    ASSERT_EQ(PlacedCount(), 1);
    // A tap taken as an aim would have turned the piece to 90, as the point lies along +x. The yaw
    // of 0 shows that it confirmed.
    EXPECT_NEAR(Yaw(Placed().transform()), 0.0f, 0.01f);
}

}  // namespace
}  // namespace Walkers::Test
