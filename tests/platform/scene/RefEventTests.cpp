/*
 * Checks two kinds of link that must survive the loss of what they point to. The first tests hold
 * a Ref while its object or component is destroyed and its slot is taken again, and check what the
 * Ref reads and equals afterwards. The others subscribe handlers to an Event, whose Subscription
 * tokens decide how long a handler stays, and change the event while it is being raised.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/CoreFixture.h"
#include "platform/scene/Event.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Tag : public Component {
public:
    PLATFORM_TYPE(Tag)
};

using RefTest = CoreTest::CoreFixture;

TEST_F(RefTest, RefReadsAbsentAfterDestroyEvenWhenTheSlotIsReused) {
    GameObject* go = GameObject::Create("old");
    Tag* tag = go->AddComponent<Tag>();
    Ref<GameObject> ref(go);
    Ref<Tag> tagRef(tag);
    // A Ref to a derived type converts to one of its base and must go absent together with the
    // original.
    Ref<Component> asComponent = tagRef;
    ASSERT_TRUE(ref);
    EXPECT_EQ(asComponent.Get(), tag);
    const ObjectHandle old = ref.Handle();

    DestroyImmediate(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tagRef);
    EXPECT_FALSE(asComponent);
    Tick();  // frees the memory

    // New objects take the freed slots; the old handles must not see them.
    std::vector<Ref<GameObject>> fresh;
    bool reused = false;
    for (int i = 0; i < 8; ++i) {
        GameObject* n = GameObject::Create("new");
        fresh.emplace_back(n);
        reused = reused || n->Handle().index == old.index;
    }
    // Without a reused slot the checks below would pass without proving anything, so the test
    // stops here if none of the eight new objects got the old index.
    ASSERT_TRUE(reused);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(tagRef);
    for (auto& f : fresh) EXPECT_TRUE(f);
}

// Equality is by the object a ref was made from, so refs to two different destroyed objects never match.
TEST_F(RefTest, RefsCompareByTheObjectTheyWereMadeFrom) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Tag* tag = a->AddComponent<Tag>();
    Ref<GameObject> refA(a), refB(b), copyA = refA;
    Ref<Tag> tagRef(tag);
    Ref<Component> asComponent(tag);
    ASSERT_NE(refA, refB);
    DestroyImmediate(a);
    DestroyImmediate(b);

    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    // Both read as absent, so a comparison of what Get returns would call them equal.
    EXPECT_NE(refA, refB);
    EXPECT_EQ(refA, copyA);
    EXPECT_NE(refA, Ref<GameObject>());
    // A Ref whose object was destroyed is absent but still differs from null; only one that was
    // never given an object equals it.
    EXPECT_NE(refA, nullptr);
    EXPECT_EQ(Ref<GameObject>(), nullptr);
    // Converting keeps the identity too, even after the target is gone.
    EXPECT_EQ(Ref<Component>(tagRef), asComponent);
    EXPECT_NE(Ref<Component>(tagRef), Ref<Component>());
}

#ifndef NDEBUG
TEST_F(RefTest, DereferencingADeadRefIsCaughtInDebugBuilds) {
    // In this style the child process runs the test again from its start, which avoids forking a
    // process that may have several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameObject* go = GameObject::Create("gone");
    Ref<GameObject> ref(go);
    DestroyImmediate(go);
    EXPECT_DEATH((void)ref->name(), "destroyed");
    // A Ref that was never set is stopped with the same message as one whose object is gone.
    EXPECT_DEATH((void)*Ref<GameObject>(), "destroyed");
}
#endif

TEST_F(RefTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("host");
    Ref<Tag> tag(go->AddComponent<Tag>());
    Destroy(tag.Get());
    EXPECT_TRUE(tag);  // until the end of the frame
    Tick();
    EXPECT_FALSE(tag);
    EXPECT_EQ(go->GetComponent<Tag>(), nullptr);
    EXPECT_FALSE(go->IsDestroyed());
    // A transform goes only with its object.
    Destroy(&go->transform());
    Tick();
    // The request is refused with one logged error, and the object stays alive.
    EXPECT_EQ(ErrorsContaining("Transform"), 1);
    EXPECT_FALSE(go->IsDestroyed());
}

TEST(EventTest, HandlersRunInSubscriptionOrderUntilTheirTokenGoes) {
    Event<int> event;
    std::vector<std::string> calls;
    Subscription a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Subscription b;
    {
        Subscription scoped = event.Subscribe([&](int v) { calls.push_back("scoped" + std::to_string(v)); });
        b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
        event.Invoke(1);
    }
    event.Invoke(2);
    // Moving hands the subscription over, so the handler is still called for 3 and goes only when
    // the new holder is reset.
    Subscription moved = std::move(a);
    event.Invoke(3);
    moved.Reset();
    b = Subscription();  // assigning over a token leaves too
    event.Invoke(4);
    EXPECT_THAT(calls, ElementsAre("a1", "scoped1", "b1", "a2", "b2", "a3", "b3"));
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(EventTest, HandlersMayChangeTheEventWhileItIsRaised) {
    struct Case {
        const char* name;
        std::vector<std::string> firstRaise, secondRaise;
    };
    // Each row gives the calls expected from the raise in which the first handler acts and from
    // the one after it. A handler removed during a raise is not called any more, and one added has
    // to wait for the next.
    const Case cases[] = {
        {"first leaves", {"first", "second", "third"}, {"second", "third"}},
        {"first removes third", {"first", "second"}, {"first", "second"}},
        {"first clears", {"first"}, {}},
        {"first subscribes another", {"first", "second", "third"}, {"first", "second", "third", "late"}},
        {"first destroys the event", {"first"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        auto event = std::make_unique<Event<>>();
        std::vector<std::string> calls;
        Subscription first, second, third, late;
        bool subscribedLate = false;
        first = event->Subscribe([&] {
            calls.push_back("first");
            if (name == "first leaves") first.Reset();
            if (name == "first removes third") third.Reset();
            if (name == "first clears") event->Clear();
            // The first handler runs again in the second raise; without the flag it would
            // subscribe once more and replace the token.
            if (name == "first subscribes another" && !subscribedLate) {
                subscribedLate = true;
                late = event->Subscribe([&] { calls.push_back("late"); });
            }
            // Destroys the event, and with it the handler's own subscription, while Invoke is
            // still running, so the raise has to end without calling the others.
            if (name == "first destroys the event") event.reset();
        });
        second = event->Subscribe([&] { calls.push_back("second"); });
        third = event->Subscribe([&] { calls.push_back("third"); });
        event->Invoke();
        EXPECT_EQ(calls, c.firstRaise);
        calls.clear();
        // Once the event is gone there is nothing to raise, and the emptied list matches that
        // row's empty expectation.
        if (event) event->Invoke();
        EXPECT_EQ(calls, c.secondRaise);
        // Tokens outliving their event leave quietly.
        event.reset();
    }
}

}  // namespace
