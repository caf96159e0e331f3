/*
 * Checks which trigger callbacks are delivered, to whom and in what order, as bodies enter, stay
 * in and leave trigger zones. Tests build boxes, attach recorders that write a line such as "zone
 * enter mover" for what their object hears, run steps and compare the lines. A folded comparison
 * looks at one listener and shortens repeated stays to a star, while comparing the raw log also
 * fixes the order between listeners. Later tests let handlers destroy, move or switch objects
 * during delivery. Tests that loop over cases tear down their boxes between cases, since the world
 * and the log are shared.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/physics/PhysicsFixture.h"

namespace Walkers::Test {
namespace {

using namespace Platform;
using Lines = std::vector<std::string>;

using TriggerTest = PhysicsFixture;

// A mover crosses a zone along x; each side records what it hears.
TEST_F(TriggerTest, CrossingReportsEnterStaysExit) {
    struct Case {
        const char* name;
        bool moverHasBody;
        bool moverKinematic;
        bool moverTrigger;
        bool zoneTrigger;
        bool expectEvents;
    };
    const Case cases[] = {
        {"dynamic body through static trigger", true, false, false, true, true},
        {"kinematic body through static trigger", true, true, false, true, true},
        {"kinematic trigger over static collider", true, true, true, false, true},
        {"dynamic trigger over static collider", true, false, true, false, true},
        {"trigger through trigger, one with a body", true, false, true, true, true},
        {"static trigger moved over static collider", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing at the start also drops lines logged while the previous case was torn down.
        log.clear();
        BoxCollider* zone = Box("zone", {0, 0, 0}, {1, 1, 1}, c.zoneTrigger);
        Record(zone);
        BoxCollider* mover = Box("mover", {-2, 0, 0}, {0.5f, 0.5f, 0.5f}, c.moverTrigger);
        Record(mover);
        Rigidbody* body = c.moverHasBody ? Body(mover, c.moverKinematic, false) : nullptr;
        // Only a dynamic body is driven by velocity; kinematic and bodiless movers are placed by
        // hand in the loop, along the same path.
        if (body && !c.moverKinematic) body->SetVelocity({5, 0, 0});
        for (int i = 1; i <= 40; ++i) {
            if (!body || c.moverKinematic) mover->transform().SetPosition({-2 + 0.1f * i, 0, 0});
            Step();
        }
        if (c.expectEvents) {
            EXPECT_EQ(Folded("zone"), (Lines{"zone enter mover", "zone stay mover *", "zone exit mover"}));
            EXPECT_EQ(Folded("mover"), (Lines{"mover enter zone", "mover stay zone *", "mover exit zone"}));
        } else {
            EXPECT_TRUE(log.empty());
        }
        if (body && !c.moverKinematic) {
            // Shows that the trigger pair did not slow the body: 40 steps at speed 5 cover the
            // full 4 units, from -2 to 2.
            EXPECT_NEAR(mover->transform().position().x, 2.0f, 1e-4f);
        }
        DestroyImmediate(&zone->gameObject());
        DestroyImmediate(&mover->gameObject());
    }
}

// A mover at rest inside a zone, then something ends (or keeps) the overlap.
TEST_F(TriggerTest, OverlapEndsWhenColliderLeavesTheWorld) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider& zone, BoxCollider& mover)> act;
        Lines zone;
        Lines mover;
    };
    const Case cases[] = {
        {"mover collider disabled",
         [](BoxCollider&, BoxCollider& m) { m.SetEnabled(false); },
         {"zone exit mover"},
         {"mover exit zone"}},
        {"mover deactivated",
         [](BoxCollider&, BoxCollider& m) { m.gameObject().SetActive(false); },
         {"zone exit mover"},
         {}},
        {"mover destroyed at frame end",
         [](BoxCollider&, BoxCollider& m) { Destroy(&m.gameObject()); },
         {"zone stay mover", "zone exit mover"},
         {"mover stay zone"}},
        {"mover destroyed at once",
         [](BoxCollider&, BoxCollider& m) { DestroyImmediate(&m.gameObject()); },
         {"zone exit mover"},
         {}},
        {"mover collider destroyed",
         [](BoxCollider&, BoxCollider& m) { DestroyImmediate(&m); },
         {"zone exit mover"},
         {"mover exit zone"}},
        {"zone collider disabled",
         [](BoxCollider& z, BoxCollider&) { z.SetEnabled(false); },
         {"zone exit mover"},
         {"mover exit zone"}},
        {"zone deactivated",
         [](BoxCollider& z, BoxCollider&) { z.gameObject().SetActive(false); },
         {},
         {"mover exit zone"}},
        {"mover body disabled: two static colliders",
         [](BoxCollider&, BoxCollider& m) { m.GetComponent<Rigidbody>()->SetEnabled(false); },
         {"zone exit mover"},
         {"mover exit zone"}},
        {"mover switched to kinematic",
         [](BoxCollider&, BoxCollider& m) { m.GetComponent<Rigidbody>()->SetIsKinematic(true); },
         {"zone stay mover *"},
         {"mover stay zone *"}},
        {"layers of the pair ignored",
         [](BoxCollider&, BoxCollider&) { Physics::IgnoreLayerCollision(0, 8); },
         {"zone exit mover"},
         {"mover exit zone"}},
        {"mover moved onto an ignored layer",
         [](BoxCollider&, BoxCollider& m) {
             // The mover starts on layer 8, which still meets the zone's layer 0, so the pair ends
             // through the layer change and not through this call.
             Physics::IgnoreLayerCollision(0, 9);
             m.gameObject().SetLayer(9);
         },
         {"zone exit mover"},
         {"mover exit zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ignore flags are global and two cases set them, so both are cleared before each
        // case.
        Physics::IgnoreLayerCollision(0, 8, false);
        Physics::IgnoreLayerCollision(0, 9, false);
        BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
        Record(zone);
        BoxCollider* mover = Box("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        mover->gameObject().SetLayer(8);
        Record(mover);
        Body(mover, false, false);
        Step(3);
        // The act needs a settled overlap to end. Three steps give one enter and two stays;
        // without them the lines below would prove nothing.
        ASSERT_EQ(Folded("zone"), (Lines{"zone enter mover", "zone stay mover *"}));
        log.clear();
        // Taken before the act, because it may destroy the mover's object or collider and leave
        // the raw pointers dangling.
        const Ref<GameObject> zoneObject(&zone->gameObject());
        const Ref<GameObject> moverObject(&mover->gameObject());
        c.act(*zone, *mover);
        // More than one step, so that a surviving pair shows repeated stays and an ended one shows
        // that its exit comes once.
        Step(3);
        EXPECT_EQ(Folded("zone"), c.zone);
        EXPECT_EQ(Folded("mover"), c.mover);
        DestroyImmediate(zoneObject.Get());
        DestroyImmediate(moverObject.Get());
        log.clear();
    }
}

// One step with a callback of every kind: a trigger pair parting, a body landing, a pair meeting and a pair
// staying. Each side of a pair hears it in the order the colliders were enabled.
TEST_F(TriggerTest, OneStepDeliversExitsCollisionsEntersThenStays) {
    CallbackOrder order;
    auto recorded = [&](BoxCollider* box) {
        Record(box)->order = &order;
        return box;
    };
    // Gives a kinematic box, which keeps its place until the test moves it.
    auto mover = [&](const std::string& name, const glm::vec3& position) {
        BoxCollider* box = recorded(Box(name, position, {0.5f, 0.5f, 0.5f}));
        Body(box, true);
        return box;
    };
    // Created in the reverse of the order their callbacks are due, so enable order cannot pass for it.
    recorded(Box("staying zone", {0, 0, 0}, {2, 2, 2}, true));
    mover("stayer", {0, 0, 0});
    recorded(Box("entered zone", {5, 0, 0}, {2, 2, 2}, true));
    BoxCollider* enterer = mover("enterer", {5, 10, 0});
    recorded(Box("floor", {10, -0.5f, 0}, {4, 1, 4}));
    // Its underside starts 0.1 above the floor, so there is no contact yet; moving it to y = 0.5
    // below makes the faces meet.
    BoxCollider* crate = recorded(Box("crate", {10, 0.6f, 0}));
    Body(crate, false, false);
    recorded(Box("left zone", {15, 0, 0}, {2, 2, 2}, true));
    BoxCollider* leaver = mover("leaver", {15, 0, 0});
    Step(3);
    // The lines hold the latest step alone: the enters from the first of the three steps are no
    // longer there. The second zone and its mover are 10 apart in y and add nothing.
    EXPECT_EQ(order.lines, (Lines{"staying zone stay stayer", "stayer stay staying zone",
                                  "left zone stay leaver", "leaver stay left zone"}));

    // All three moves happen before a single step, so that one step has an exit, a collision and
    // an enter to deliver besides the stay.
    enterer->transform().SetPosition({5, 0, 0});
    crate->transform().SetPosition({10, 0.5f, 0});
    leaver->transform().SetPosition({15, 10, 0});
    Step();
    EXPECT_EQ(order.lines,
              (Lines{"left zone exit leaver", "leaver exit left zone", "floor collision crate",
                     "crate collision floor", "entered zone enter enterer", "enterer enter entered zone",
                     "staying zone stay stayer", "stayer stay staying zone"}));
}

// Re-enabling starts a new overlap: the mover has not moved, yet the zone hears enter again
// instead of a continued stay. The final two steps give that enter and exactly one stay, hence no
// star.
TEST_F(TriggerTest, ReenabledColliderEntersAgain) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    Record(zone);
    BoxCollider* mover = Box("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Body(mover, true);
    Step();
    mover->SetEnabled(false);
    Step();
    mover->SetEnabled(true);
    Step(2);
    EXPECT_EQ(Folded("zone"),
              (Lines{"zone enter mover", "zone exit mover", "zone enter mover", "zone stay mover"}));
}

// An unload empties the world without exit callbacks, although the two boxes overlap at that
// moment. The second half makes sure this silence does not outlast the unload.
TEST_F(TriggerTest, SceneUnloadEndsOverlapsQuietly) {
    Record(Box("zone", {0, 0, 0}, {2, 2, 2}, true));
    BoxCollider* mover = Box("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Body(mover, false, false);
    Record(mover);
    Step(2);
    // Drops the enter and stay lines, so whatever is logged afterwards comes from the shutdown.
    log.clear();
    _engine->Shutdown();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world().colliderCount(), 0u);
    // Removals after the unload report again.
    Record(Box("zone", {0, 0, 0}, {2, 2, 2}, true));
    BoxCollider* again = Box("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Body(again, false, false);
    Step(2);
    log.clear();
    // No step follows: disabling a collider reports the exit at once. The new mover has no
    // recorder, so the zone's line is the only one.
    again->SetEnabled(false);
    EXPECT_EQ(log, (Lines{"zone exit mover"}));
}

// Only the boxes' real overlap counts, not their bounding boxes.
TEST_F(TriggerTest, OverlapIsExact) {
    BoxCollider* zone = Box("zone", {0, 0, 0}, {1, 1, 1}, true);
    zone->transform().SetEulerAngles({0, 45, 0});
    Record(zone);
    BoxCollider* mover = Box("mover", {0.6f, 0, 0.6f}, {0.2f, 0.2f, 0.2f});
    Body(mover, true);
    // Guards the premise of the test: if the bounding boxes did not meet, an empty log would say
    // nothing about exactness. The turned zone covers |x| + |z| up to 0.7071, while the mover's
    // nearest corner (0.5, 0.5) sums to 1.0.
    ASSERT_TRUE(zone->bounds().Intersects(mover->bounds()));
    Step(3);
    EXPECT_TRUE(log.empty());
    // The nearest corner is now (0.2, 0.2), a sum of 0.4, which is inside the turned zone.
    mover->transform().SetPosition({0.3f, 0, 0.3f});
    Step();
    EXPECT_EQ(log, (Lines{"zone enter mover"}));
}

// A trigger on a child belongs to the body: both the child's and the body's objects hear it.
TEST_F(TriggerTest, ChildTriggerReportsToItsObjectAndTheBodyObject) {
    BoxCollider* walker = Box("walker", {0, 0, 0}, {0.4f, 0.8f, 0.4f});
    Rigidbody* body = Body(walker, false, false);
    Record(walker);
    BoxCollider* sensor = Box("sensor", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, true, &walker->transform());
    Record(sensor);
    BoxCollider* crate = Box("crate", {0, 0, 3}, {1, 1, 1});
    Record(crate);
    Step();
    // The sensor has no body of its own and takes the one on its parent, which is why the parent's
    // object hears its triggers.
    EXPECT_EQ(sensor->attachedRigidbody(), body);
    EXPECT_TRUE(log.empty());
    // The sensor reaches the crate after 13 steps, the walker's own box only after 23.
    body->SetVelocity({0, 0, 5});
    // The sensor's front is at 1.25 and the crate's near face at 2.5; at 0.1 a step that gap
    // closes on step 13. Sixteen steps leave room for repeated stays, yet end before the walker's
    // own box could arrive and add a pair.
    Step(16);
    EXPECT_EQ(Folded("sensor"), (Lines{"sensor enter crate", "sensor stay crate *"}));
    EXPECT_EQ(Folded("walker"), (Lines{"walker enter crate", "walker stay crate *"}));
    // The crate is told about the sensor's collider, not the body that carries it, so no line
    // names the walker.
    EXPECT_EQ(Folded("crate"), (Lines{"crate enter sensor", "crate stay sensor *"}));
}

// With immediate destruction the exit is delivered inside the enter handler, so a's exit comes
// before b's enter. With deferred destruction both enters go out first and the exits follow.
TEST_F(TriggerTest, HandlerDestroyingTheOtherSide) {
    struct Case {
        const char* name;
        bool immediate;
        Lines zone;
    };
    const Case cases[] = {
        {"at once", true, {"zone enter a", "zone exit a", "zone enter b", "zone exit b"}},
        {"at frame end", false, {"zone enter a", "zone enter b", "zone exit a", "zone exit b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        BoxCollider* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
        Recorder* recorder = Record(zone);
        recorder->onTrigger = [&](const std::string& event, Collider& other) {
            // The handler is also called for the exits its own destruction causes; without this
            // check it would destroy the same object again.
            if (event != "enter") return;
            if (c.immediate) {
                DestroyImmediate(&other.gameObject());
            } else {
                Destroy(&other.gameObject());
            }
        };
        for (const char* name : {"a", "b"}) {
            // Placed at x = -1 and 1, both are inside the zone, which reaches from -2 to 2, and
            // clear of each other.
            BoxCollider* mover = Box(name, {name[0] == 'a' ? -1.0f : 1.0f, 0, 0}, {0.5f, 0.5f, 0.5f});
            Body(mover, false, false);
            Record(mover);
        }
        Step(2);
        EXPECT_EQ(Folded("zone"), c.zone);
        // The movers heard their enter only when they lived through the zone's handler.
        EXPECT_EQ(Folded("a"), c.immediate ? Lines{} : Lines{"a enter zone"});
        // The zone alone is left: both movers are gone from the world in either mode.
        EXPECT_EQ(world().colliderCount(), 1u);
        DestroyImmediate(&zone->gameObject());
    }
}

// Handlers switch, re-layer, move and disable the others while the step's events are still going out.
TEST_F(TriggerTest, HandlersReshapingTheWorldMidDispatch) {
    Physics::IgnoreLayerCollision(0, 9);
    BoxCollider* zone = Box("zone", {0, 0, 0}, {6, 2, 2}, true);
    Recorder* recorder = Record(zone);
    std::vector<BoxCollider*> movers;
    for (int i = 0; i < 6; ++i) {
        movers.push_back(Box("m" + std::to_string(i), {-2.5f + i, 0, 0}, {0.5f, 0.5f, 0.5f}));
        Body(movers.back(), false, false);
        Record(movers.back());
    }
    int calls = 0;
    recorder->onTrigger = [&](const std::string& event, Collider& other) {
        // Disabling m0 calls this handler again, with an exit, from inside m3's enter; returning
        // early keeps that nested call from advancing the counter.
        if (event != "enter") return;
        Rigidbody* body = other.attachedRigidbody();
        // The old count picks the action: m0 and m4 turn kinematic, m1 and m5 change layer, m2
        // moves away and m3 disables m0.
        switch (calls++ % 4) {
            case 0:
                body->SetIsKinematic(true);
                break;
            case 1:
                other.gameObject().SetLayer(9);
                break;
            case 2:
                other.transform().SetPosition({0, 10, 0});
                break;
            case 3:
                // m0 has already entered, so its exit goes out right here, between the zone's
                // enter for m3 and m3's own.
                movers[0]->SetEnabled(false);
                break;
        }
        // Uses the count after the increment, so the flag flips with each enter. No collider here
        // is on layer 8; the layer settings change during delivery without breaking a pair.
        Physics::IgnoreLayerCollision(0, 8, calls % 2 == 0);
    };
    Step(5);
    // The first step's enters go out in enable order while the handlers act: m0 is disabled inside m3's
    // enter and leaves at once. The next step ends the pairs the handlers broke (m1 and m5 moved to an
    // ignored layer, m2 moved away); m3 and m4 (now kinematic) stay.
    Lines expected{"zone enter m0", "m0 enter zone", "zone enter m1", "m1 enter zone", "zone enter m2",
                   "m2 enter zone", "zone enter m3", "zone exit m0",  "m0 exit zone",  "m3 enter zone",
                   "zone enter m4", "m4 enter zone", "zone enter m5", "m5 enter zone", "zone exit m1",
                   "m1 exit zone",  "zone exit m2",  "m2 exit zone",  "zone exit m5",  "m5 exit zone"};
    // The exits above open step 2; from then on each of the four remaining steps adds stays for
    // the two surviving pairs.
    for (int step = 2; step <= 5; ++step) {
        for (const char* line : {"zone stay m3", "m3 stay zone", "zone stay m4", "m4 stay zone"})
            expected.push_back(line);
    }
    EXPECT_EQ(log, expected);
    // One enter for each of the six movers: none of the changes made a pair enter twice.
    EXPECT_EQ(calls, 6);
}

// The mover destroys itself in its first trigger handler, while the enters of the other zones still wait.
TEST_F(TriggerTest, HandlerDestroyingItselfWhileOtherEventsWait) {
    struct Case {
        const char* name;
        bool moverFirst;  // enabled before the zones, so it hears each pair's enter first
        Lines log;
    };
    const Case cases[] = {
        // No zone heard it enter, so none hears it leave.
        {"mover enabled first", true, {"mover enter zone1"}},
        // Only zone1 heard it enter before it went.
        {"zones enabled first", false, {"zone1 enter mover", "mover enter zone1", "zone1 exit mover"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto makeMover = [&] {
            BoxCollider* mover = Box("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
            Body(mover, false, false);
            Recorder* self = Record(mover);
            // Reacts to whatever event comes first, with no check of its kind. The recorder
            // belongs to the object being destroyed, so nothing may use self after the call.
            self->onTrigger = [self](const std::string&, Collider&) {
                DestroyImmediate(&self->gameObject());
            };
        };
        // Whether the mover is made here or after the zones sets the enable order, and so which
        // side of a pair hears it first.
        if (c.moverFirst) makeMover();
        std::vector<Ref<GameObject>> zones;
        for (const char* name : {"zone1", "zone2", "zone3"}) {
            BoxCollider* zone = Box(name, {0, 0, 0}, {2, 2, 2}, true);
            Record(zone);
            zones.emplace_back(&zone->gameObject());
        }
        if (!c.moverFirst) makeMover();
        // The two extra steps would expose a late enter, stay or exit for the mover that is gone.
        Step(3);
        EXPECT_EQ(log, c.log);
        // The three zones stay in the world; the mover's collider left with its object.
        EXPECT_EQ(world().colliderCount(), 3u);
        for (const Ref<GameObject>& zone : zones) DestroyImmediate(zone.Get());
    }
}

}  // namespace
}  // namespace Walkers::Test
