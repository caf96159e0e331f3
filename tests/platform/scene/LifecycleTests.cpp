/*
 * Drives small probe components through creation, activation, ticking and destruction, and
 * compares the hooks they got, and their order, with literal lists. A probe writes a line such as
 * "root.Awake" to the journal that g_journal points at and then calls the test's react callback,
 * which may create, destroy or throw from inside the hook. A test acts, reads the lines with Take,
 * which also empties the journal, and acts again. The fixture sets the journal pointer, the static
 * Bootstrap reference and the fixed step before a test and clears the callback and the pointer
 * after it.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Reflect.h"
#include "platform/data/FatalError.h"
#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Probe;

// Every hook of every probe, as "object.Hook", plus a hook for the test to act inside a callback.
struct Journal {
    std::vector<std::string> lines;
    // Runs inside the hook, after its line is stored. What it throws leaves through the hook into
    // the engine, as if the component had thrown it.
    std::function<void(Probe&, std::string_view)> react;
};
// Points at the running fixture's journal and owns nothing. While it is null, probes record
// nothing and call no callback.
Journal* g_journal = nullptr;

class Probe : public Component {
public:
    PLATFORM_TYPE(Probe)

    int value = 0;
    Ref<Probe> peer;
    Ref<GameObject> other;

    // What Awake could see of the rest of the template.
    int peerValueAtAwake = -1;
    bool otherWiredAtAwake = false;
    std::size_t objectsAtAwake = 0;

    // These names are the keys a template's JSON uses. The three AtAwake fields are left out, so a
    // template cannot set them.
    void Reflect(Fields& f) override { f("value", value)("peer", peer)("other", other); }

protected:
    // The samples are taken before Note, whose callback may destroy this very object. -1 marks a
    // reference not yet set and differs from the values 1 to 4 that the wiring test authors.
    void Awake() override {
        peerValueAtAwake = peer ? peer->value : -1;
        otherWiredAtAwake = static_cast<bool>(other);
        objectsAtAwake = Engine::Current().AllGameObjects().size();
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // The callback comes last and nothing of the probe is touched after it, since it may have
    // destroyed the probe. The line is stored first, so a hook that throws still shows up: an
    // Update that throws on 'thrower' leaves "thrower.Update".
    void Note(std::string_view hook) {
        if (!g_journal) return;
        g_journal->lines.push_back(gameObject().name() + "." + std::string(hook));
        if (g_journal->react) g_journal->react(*this, hook);
    }
};

// The first one made lives on; a later copy (a second bootstrap in a reloaded scene) removes itself at once.
class Bootstrap : public Component {
public:
    PLATFORM_TYPE(Bootstrap)
    static inline Ref<Bootstrap> first;

protected:
    // Must return right after DestroyImmediate without touching a member, as this component goes
    // with its object. When the first one is destroyed the Ref reads false, and the next to wake
    // takes its place.
    void Awake() override {
        if (first && first.Get() != this) {
            DestroyImmediate(&gameObject());
            return;
        }
        first = this;
    }
};

class Lifecycle : public CoreTest::CoreFixture {
protected:
    // The base comes first, since engine() dereferences a pointer that is null until the fixture
    // has made its engine. Bootstrap::first is static and would otherwise carry over from an
    // earlier test in the same process.
    void SetUp() override {
        CoreFixture::SetUp();
        g_journal = &_journal;
        Bootstrap::first = nullptr;
        // With this step, a frame of 0.02 s holds one FixedUpdate, so the tests can list it
        // exactly; the default frame of 1/60 s is shorter than a step.
        engine().time().fixedDeltaTime = 0.02f;
    }
    // The pointer is cleared last, so a probe that gets a hook during the base teardown still
    // finds a live journal.
    void TearDown() override {
        _journal.react = nullptr;  // it captures the test's locals
        CoreFixture::TearDown();
        g_journal = nullptr;
    }
    void RegisterTypes(TypeRegistry& types) override {
        types.Register<Probe>();
        types.Register<Bootstrap>();
    }

    /// The journal since the last call, keeping only the given hooks (all when empty).
    std::vector<std::string> Take(std::initializer_list<std::string_view> hooks = {}) {
        std::vector<std::string> out;
        for (const auto& line : _journal.lines) {
            // The hook name starts after the first dot, so "late.Update" gives "Update". Object
            // names must therefore hold no dot.
            const std::string_view hook = std::string_view(line).substr(line.find('.') + 1);
            bool keep = hooks.size() == 0;
            for (auto h : hooks) keep = keep || h == hook;
            if (keep) out.push_back(line);
        }
        // Lines the filter left out are dropped as well, so a second Take cannot ask for them.
        _journal.lines.clear();
        return out;
    }
    static std::string Name(const Probe& p) { return p.gameObject().name(); }

    Journal _journal;
};

TEST_F(Lifecycle, TemplateIsBuiltAndWiredBeforeAnyAwake) {
    // Each probe points at one authored after it or in another branch, so a reference read lazily, or an
    // Awake run while the tree is half built, shows up as a wrong value.
    Template& tree = WriteTemplate("templates/Tree.json", R"({
        "id": "root", "name": "root",
        "components": [{"type": "Probe", "value": 1, "peer": "#leaf/Probe", "other": "#second"}],
        "children": [
            {"id": "first", "name": "first",
             "components": [{"type": "Probe", "value": 2, "peer": "#root/Probe"}],
             "children": [{"id": "leaf", "name": "leaf",
                           "components": [{"type": "Probe", "value": 3, "peer": "#second/Probe"}]}]},
            {"id": "second", "name": "second", "components": [{"type": "Probe", "value": 4, "peer": "#first/Probe"}]}
        ]})");
    GameObject* root = Instantiate(tree);

    struct Case {
        const char* path;
        int peerValue;
    };
    // The expected number is the value of the probe that peer points at: root points at leaf,
    // which has 3. An empty path stands for the root itself, which is not looked up with Find.
    for (const Case& c : {Case{"", 3}, Case{"first", 1}, Case{"first/leaf", 4}, Case{"second", 2}}) {
        SCOPED_TRACE(c.path);
        Transform* t = *c.path ? root->transform().Find(c.path) : &root->transform();
        ASSERT_NE(t, nullptr);
        auto* probe = t->gameObject().GetComponent<Probe>();
        EXPECT_EQ(probe->peerValueAtAwake, c.peerValue);
        EXPECT_EQ(probe->objectsAtAwake, 4u);
    }
    EXPECT_TRUE(root->GetComponent<Probe>()->otherWiredAtAwake);
    // Depth first, in authored order; each object's OnEnable right after its Awake.
    EXPECT_THAT(Take(), ElementsAre("root.Awake", "root.OnEnable", "first.Awake", "first.OnEnable",
                                    "leaf.Awake", "leaf.OnEnable", "second.Awake", "second.OnEnable"));

    Tick(1, 0.02f);  // exactly one fixed step
    // Each phase passes over all four objects before the next one begins, so no FixedUpdate here
    // can meet a peer that has not started.
    EXPECT_THAT(Take(),
                ElementsAre("root.Start", "first.Start", "leaf.Start", "second.Start", "root.FixedUpdate",
                            "first.FixedUpdate", "leaf.FixedUpdate", "second.FixedUpdate", "root.Update",
                            "first.Update", "leaf.Update", "second.Update", "root.LateUpdate",
                            "first.LateUpdate", "leaf.LateUpdate", "second.LateUpdate"));
}

// Awake and OnEnable run inside AddComponent, hence in frame 1. Start and the per-frame hooks
// wait: even the LateUpdate that follows in the same frame passes the newcomer by.
TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject::Create("host")->AddComponent<Probe>();
    bool added = false;
    _journal.react = [&](Probe& p, std::string_view hook) {
        if (Name(p) == "host" && hook == "Update" && !added) {
            added = true;
            GameObject::Create("late")->AddComponent<Probe>();
        }
    };
    Take();
    Tick(1, 0.02f);
    std::vector<std::string> frame1 = Take();
    // A search from position 0 backwards can match only at the start of the line, so this removes
    // the lines of host and keeps those of late.
    std::erase_if(frame1, [](const std::string& l) { return l.rfind("late.", 0) != 0; });
    EXPECT_THAT(frame1, ElementsAre("late.Awake", "late.OnEnable"));

    Tick(1, 0.02f);
    std::vector<std::string> frame2 = Take();
    std::erase_if(frame2, [](const std::string& l) { return l.rfind("late.", 0) != 0; });
    EXPECT_THAT(frame2, ElementsAre("late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"));
}

// Start runs once for each component, in creation order, in the first frame its object is active; the ones
// still waiting are remembered apart from the started ones, which must not change who starts when.
TEST_F(Lifecycle, StartsWaitInCreationOrderUntilTheirObjectIsActive) {
    GameObject::Create("a")->AddComponent<Probe>();
    GameObject* b = GameObject::Create("b");
    b->SetActive(false);
    b->AddComponent<Probe>();
    GameObject::Create("c")->AddComponent<Probe>();
    GameObject* never = GameObject::Create("never");
    never->SetActive(false);
    never->AddComponent<Probe>();
    _journal.react = [&](Probe& p, std::string_view hook) {
        // A component made in a Start still starts in that frame, unlike one made in an Update.
        if (hook == "Start" && Name(p) == "c") GameObject::Create("fromStart")->AddComponent<Probe>();
        // Added by a hook of its dying object: it never wakes and goes with the object.
        if (hook == "OnDestroy" && Name(p) == "dying") p.gameObject().AddComponent<Probe>();
    };
    Tick(1, 0.02f);
    EXPECT_THAT(Take({"Start"}), ElementsAre("a.Start", "c.Start", "fromStart.Start"));
    Tick(2, 0.02f);
    EXPECT_THAT(Take({"Start"}), IsEmpty());

    GameObject::Create("d")->AddComponent<Probe>();
    GameObject* dying = GameObject::Create("dying");
    dying->AddComponent<Probe>();
    // b was created before d, so it starts before d although it became active after d was made.
    b->SetActive(true);
    Destroy(never);
    // Marked for destruction before its first frame, it still lives to the end of that frame and
    // so gets its Start.
    Destroy(dying);
    Tick(1, 0.02f);
    EXPECT_THAT(Take({"Start"}), ElementsAre("b.Start", "d.Start", "dying.Start"));
    Tick(3, 0.02f);
    EXPECT_THAT(Take({"Start", "Awake"}), IsEmpty());
}

class OnlyLate final : public Component {
public:
    PLATFORM_TYPE(OnlyLate)
    int calls = 0;

protected:
    void LateUpdate() override { ++calls; }
};

// A component whose class overrides one per-frame hook gets that one every frame, beside components
// that override none; a component enabled after frames of waiting starts in the next frame.
TEST_F(Lifecycle, EachOverriddenHookRunsEveryFrameAndALateEnabledComponentStarts) {
    GameObject* host = GameObject::Create("host");
    auto* late = host->AddComponent<OnlyLate>();
    host->AddComponent<Probe>()->SetEnabled(false);
    Tick(3, 0.02f);
    EXPECT_EQ(late->calls, 3);
    EXPECT_THAT(Take({"Start", "Update"}), IsEmpty());
    host->GetComponent<Probe>()->SetEnabled(true);
    Take();
    Tick(2, 0.02f);
    EXPECT_EQ(late->calls, 5);
    EXPECT_THAT(Take({"Start", "Update"}), ElementsAre("host.Start", "host.Update", "host.Update"));
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenActivated) {
    Template& t = WriteTemplate("templates/Sleeper.json", R"({
        "name": "parent", "active": false, "components": [{"type": "Probe"}],
        "children": [{"name": "child", "components": [{"type": "Probe"}]}]})");
    GameObject* parent = Instantiate(t);
    GameObject* child = &parent->transform().GetChild(0)->gameObject();
    Tick(2);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"));
    child->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("child.OnDisable"));
    // The child was switched off by itself just before, so it gets no second OnDisable here, and
    // it stays off when the parent comes back.
    parent->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("parent.OnDisable"));
    parent->SetActive(true);
    child->SetActive(true);
    // No second Awake: a component wakes once, and later activations bring OnEnable alone.
    EXPECT_THAT(Take(), ElementsAre("parent.OnEnable", "child.OnEnable"));

    // The same when the component is added in code to an inactive object.
    GameObject* coded = GameObject::Create("coded");
    coded->SetActive(false);
    coded->AddComponent<Probe>();
    EXPECT_THAT(Take(), IsEmpty());
    coded->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("coded.Awake", "coded.OnEnable"));
}

TEST_F(Lifecycle, ReparentingFollowsTheNewParentsActiveState) {
    GameObject* asleep = GameObject::Create("asleep");
    asleep->SetActive(false);
    GameObject* mover = GameObject::Create("mover");
    mover->AddComponent<Probe>();
    Take();
    mover->transform().SetParent(&asleep->transform());
    EXPECT_FALSE(mover->activeInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("mover.OnDisable"));
    mover->transform().SetParent(nullptr);
    EXPECT_THAT(Take(), ElementsAre("mover.OnEnable"));

    // Made under a sleeping parent, it does not wake until the parent does.
    GameObject::Create("late", &asleep->transform())->AddComponent<Probe>();
    EXPECT_THAT(Take(), IsEmpty());
    asleep->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("late.Awake", "late.OnEnable"));
}

TEST_F(Lifecycle, SetEnabledSwitchesOnEnableAndOnDisable) {
    Template& t = WriteTemplate("templates/Off.json", R"({
        "name": "a", "components": [{"type": "Probe", "enabled": false}]})");
    auto* probe = Instantiate<Probe>(t);
    // A disabled component still wakes, but is neither enabled nor started until it is switched on.
    EXPECT_THAT(Take(), ElementsAre("a.Awake"));
    Tick(2);
    EXPECT_THAT(Take(), IsEmpty());

    probe->SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("a.OnEnable"));
    Tick();
    // The filter leaves FixedUpdate out: a frame here is 1/60 s, about 0.0167, less than the 0.02
    // s step, so whether one falls into this frame depends on the time left over from earlier
    // ones.
    EXPECT_THAT(Take({"Start", "Update"}), ElementsAre("a.Start", "a.Update"));
    probe->SetEnabled(false);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable"));
    Tick(2);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Lifecycle, OnDestroyRunsOnlyForComponentsThatAwoke) {
    struct Case {
        const char* name;
        void (*destroy)(Object*);
    };
    for (const Case& c : {Case{"Destroy", &Destroy}, Case{"DestroyImmediate", &DestroyImmediate}}) {
        SCOPED_TRACE(c.name);
        GameObject* sleeping = GameObject::Create("sleeping");
        sleeping->SetActive(false);
        sleeping->AddComponent<Probe>();
        GameObject* awake = GameObject::Create("awake");
        awake->AddComponent<Probe>();
        Take();
        c.destroy(sleeping);
        c.destroy(awake);
        Tick();
        EXPECT_THAT(Take({"OnDisable", "OnDestroy"}), ElementsAre("awake.OnDisable", "awake.OnDestroy"));
        engine().Shutdown();
        Take();
    }
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    GameObject* doomed = GameObject::Create("doomed");
    doomed->AddComponent<Probe>();
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Probe>();
    auto* spare = keeper->AddComponent<Probe>();
    Ref<GameObject> doomedRef(doomed);
    Ref<Probe> spareRef(spare);

    Tick();  // starts them
    Take();
    bool aliveInLateUpdate = false, foundInLateUpdate = false;
    _journal.react = [&](Probe& p, std::string_view hook) {
        if (Name(p) == "doomed" && hook == "Update") Destroy(&p.gameObject());
        if (&p == spareRef.Get() && hook == "Update") Destroy(&p);
        // The spare shares the name 'keeper', so the other probe is told apart by its address,
        // compared with the Ref.
        if (Name(p) == "keeper" && hook == "LateUpdate" && &p != spareRef.Get()) {
            aliveInLateUpdate = doomedRef && spareRef;
            // doomed was created first, so its probe is the first of its type, and a lookup must
            // still find it after Destroy was called on it.
            foundInLateUpdate =
                doomedRef && engine().FindFirstObjectOfType<Probe>() == doomedRef->GetComponent<Probe>();
        }
    };
    Tick();
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_TRUE(foundInLateUpdate);
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(spareRef);
    EXPECT_EQ(engine().AllGameObjects(), std::vector<GameObject*>{keeper});
    EXPECT_EQ(keeper->GetComponents<Probe>().size(), 1u);
    // Both of keeper's probes get their LateUpdate, the spare after its own Destroy call; the
    // single keeper.OnDestroy is the spare's.
    EXPECT_THAT(Take({"LateUpdate", "OnDestroy"}),
                ElementsAre("doomed.LateUpdate", "keeper.LateUpdate", "keeper.LateUpdate", "doomed.OnDestroy",
                            "keeper.OnDestroy"));
}

TEST_F(Lifecycle, DestroyImmediateOfItsOwnObjectInAwakeIsSafe) {
    Template& t = WriteTemplate("templates/Boot.json", R"({
        "name": "boot", "components": [{"type": "Bootstrap"}, {"type": "Probe"}],
        "children": [{"name": "bootChild", "components": [{"type": "Probe"}]}]})");
    Ref<GameObject> kept(Instantiate(t));
    ASSERT_TRUE(kept);
    EXPECT_THAT(Take(), ElementsAre("boot.Awake", "boot.OnEnable", "bootChild.Awake", "bootChild.OnEnable"));

    // The copy removes itself from inside its first Awake: nothing after it wakes, nothing of it is left.
    EXPECT_EQ(Instantiate<Bootstrap>(t), nullptr);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(engine().AllGameObjects().size(), 2u);

    // The same through AddComponent on a live object.
    GameObject* copy = GameObject::Create("copy");
    // Added before the Bootstrap, this probe is awake and enabled when its object goes, so it must
    // get OnDisable and OnDestroy.
    copy->AddComponent<Probe>();
    Ref<GameObject> copyRef(copy);
    // The object is destroyed inside this call, so neither copy nor the returned pointer may be
    // used after it; copyRef tells that it is gone.
    copy->AddComponent<Bootstrap>();
    EXPECT_FALSE(copyRef);
    EXPECT_THAT(Take(), ElementsAre("copy.Awake", "copy.OnEnable", "copy.OnDisable", "copy.OnDestroy"));

    Tick(3);
    EXPECT_TRUE(kept);
    EXPECT_EQ(engine().AllGameObjects().size(), 2u);
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildren) {
    struct Case {
        const char* name;
        void (*destroy)(Object*);
    };
    for (const Case& c : {Case{"Destroy", &Destroy}, Case{"DestroyImmediate", &DestroyImmediate}}) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child", &parent->transform());
        GameObject* grandchild = GameObject::Create("grandchild", &child->transform());
        GameObject* sibling = GameObject::Create("sibling", &parent->transform());
        for (GameObject* go : {parent, child, grandchild, sibling}) go->AddComponent<Probe>();
        Ref<GameObject> refs[] = {parent, child, grandchild, sibling};
        Take();

        c.destroy(sibling);
        Tick();
        EXPECT_EQ(parent->transform().childCount(), 1);
        c.destroy(parent);
        Tick();
        for (auto& r : refs) EXPECT_FALSE(r);
        EXPECT_THAT(engine().AllGameObjects(), IsEmpty());
        EXPECT_THAT(Take({"OnDestroy"}), ElementsAre("sibling.OnDestroy", "parent.OnDestroy",
                                                     "child.OnDestroy", "grandchild.OnDestroy"));
    }
}

// One Tick must see the whole chain through: a goes at the end of the frame, its OnDestroy marks
// b, and b's removes c on the spot.
TEST_F(Lifecycle, OnDestroyMayDestroyOtherObjects) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    for (GameObject* go : {a, b, c}) go->AddComponent<Probe>();
    Ref<GameObject> ra(a), rb(b), rc(c);
    _journal.react = [&](Probe& p, std::string_view hook) {
        if (hook != "OnDestroy") return;
        if (Name(p) == "a") Destroy(rb.Get());
        if (Name(p) == "b") DestroyImmediate(rc.Get());
        // a is being destroyed at this moment; asking again must not give it a second OnDestroy.
        if (Name(p) == "c") DestroyImmediate(ra.Get());  // already on its way
    };
    Take();
    Destroy(a);
    Tick();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rc);
    EXPECT_THAT(Take({"OnDestroy"}), ElementsAre("a.OnDestroy", "b.OnDestroy", "c.OnDestroy"));
}

// A hook of a dying object may remove a sibling component at once; the others must still get their calls.
TEST_F(Lifecycle, EveryComponentOfADestroyedObjectGetsOnDisableAndOnDestroyOnce) {
    struct Case {
        const char* name;
        const char* hook;  // B's hook that removes a sibling
        int victim;        // the sibling's value
    };
    // Probe 2 is the one that acts. Removing 1 or 3 changes the object's set of components while
    // they are still getting their calls.
    const Case cases[] = {{"OnDisable removes an earlier one", "OnDisable", 1},
                          {"OnDisable removes a later one", "OnDisable", 3},
                          {"OnDestroy removes a later one", "OnDestroy", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("host");
        Probe* probes[3];
        for (int i = 0; i < 3; ++i) probes[i] = go->AddComponent<Probe>();
        for (int i = 0; i < 3; ++i) probes[i]->value = i + 1;
        Ref<Probe> victim(probes[c.victim - 1]);
        std::vector<std::string> calls;
        _journal.react = [&](Probe& p, std::string_view hook) {
            if (hook != "OnDisable" && hook != "OnDestroy") return;
            calls.push_back(std::to_string(p.value) + "." + std::string(hook));
            if (p.value == 2 && hook == c.hook && victim) DestroyImmediate(victim.Get());
        };
        DestroyImmediate(go);
        // The callback refers to calls and victim, which end with this pass of the loop, and the
        // Tick below could run hooks.
        _journal.react = nullptr;
        // The test pins that each call comes once, not in which order, so the list is sorted;
        // OnDestroy sorts before OnDisable because 'e' comes before 'i'.
        std::sort(calls.begin(), calls.end());
        EXPECT_THAT(calls, ElementsAre("1.OnDestroy", "1.OnDisable", "2.OnDestroy", "2.OnDisable",
                                       "3.OnDestroy", "3.OnDisable"));
        Tick();
        Take();
    }
}

TEST_F(Lifecycle, ExceptionFromUpdateIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("thrower")->AddComponent<Probe>();
    GameObject::Create("after")->AddComponent<Probe>();
    _journal.react = [](Probe& p, std::string_view hook) {
        if (p.gameObject().name() == "thrower" && hook == "Update") throw std::runtime_error("boom");
    };
    Take();
    Tick(2);
    // Two frames, one throw in each. The count is of lines holding the text, and an entry must
    // name the object, the component with its hook, and the message.
    EXPECT_EQ(ErrorsContaining("'thrower'"), 2);
    EXPECT_EQ(ErrorsContaining("Probe.Update"), 2);
    EXPECT_EQ(ErrorsContaining("boom"), 2);
    // The throwing probe is not switched off: it gets its LateUpdate in the same frame and its
    // Update again in the next.
    EXPECT_THAT(Take({"Update", "LateUpdate"}),
                ElementsAre("thrower.Update", "after.Update", "thrower.LateUpdate", "after.LateUpdate",
                            "thrower.Update", "after.Update", "thrower.LateUpdate", "after.LateUpdate"));
}

// Awake and Start set a component up once; one that threw there would run on half set up (a level's palette
// left broken while play went on), so the run stops as for malformed data.
TEST_F(Lifecycle, AnExceptionFromAwakeOrStartEndsTheRun) {
    for (const char* hook : {"Awake", "Start"}) {
        SCOPED_TRACE(hook);
        _journal.react = [hook](Probe& p, std::string_view called) {
            if (p.gameObject().name() == "thrower" && called == hook) throw std::runtime_error("boom");
        };
        try {
            // With "Awake" the throw leaves from AddComponent and Tick is not reached; with
            // "Start" it leaves from Tick. The try covers both.
            GameObject::Create("thrower")->AddComponent<Probe>();
            Tick();
            ADD_FAILURE() << "the run went on";
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Exception in Probe.") + hook + " on 'thrower': boom");
        }
        _journal.react = nullptr;
        EXPECT_EQ(ErrorsContaining("boom"), 0) << "reported by the one who stops the run, not logged here";
        engine().Shutdown();
        Take();
    }
}

// A FatalError from Update passes out of Tick to the caller, where a runtime_error from the same
// hook is logged and the frame goes on.
TEST_F(Lifecycle, FatalErrorLeavesTheFrame) {
    GameObject::Create("fatal")->AddComponent<Probe>();
    _journal.react = [](Probe&, std::string_view hook) {
        if (hook == "Update") throw FatalError("cannot go on");
    };
    EXPECT_THROW(Tick(), FatalError);
    EXPECT_EQ(ErrorsContaining("cannot go on"), 0);
}

}  // namespace
