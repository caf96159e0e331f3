/*
 * Loads small scenes from JSON files and checks which objects exist afterwards, which were
 * destroyed and which requests are fatal. The fixture writes a build list of two scenes and the
 * files it names, and a scene index is a position in that list. LoadSceneNow swaps the scene at
 * once, while SceneManager::LoadScene leaves it to the end of the frame, so those tests need a
 * Tick. Results come from the engine's object list and from the names that Markers leave in
 * g_destroyed.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Fields.h"
#include "platform/data/FatalError.h"
#include "platform/scene/CoreFixture.h"
#include "platform/scene/SceneManager.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::vector<std::string>* g_destroyed = nullptr;

// Marks the objects a scene file makes; notes its object's name when destroyed.
class Marker : public Component {
public:
    PLATFORM_TYPE(Marker)
    std::string label;
    void Reflect(Fields& f) override { f("label", label); }

    std::function<void()> onUpdate;

protected:
    // Does nothing unless a test has set onUpdate, which lets it act in the middle of a frame.
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override {
        if (g_destroyed) g_destroyed->push_back(gameObject().name());
    }
};

class SceneLoad : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        g_destroyed = &_destroyed;
        WriteAsset("scenes/build.json", R"({"scenes": ["scenes/First.json", "scenes/Second.json"]})");
        WriteAsset("scenes/First.json", R"({"objects": [
            {"name": "hidden", "active": false, "components": [{"type": "Marker", "label": "hidden"}]},
            {"name": "one", "components": [{"type": "Marker", "label": "one"}],
             "children": [{"name": "oneChild", "components": [{"type": "Marker", "label": "oneChild"}]}]},
            {"name": "two", "components": [{"type": "Marker", "label": "two"}]}
        ]})");
        WriteAsset("scenes/Second.json", R"({"objects": [
            {"name": "three", "components": [{"type": "Marker", "label": "three"}]}
        ]})");
    }
    void TearDown() override {
        // The base teardown runs while the pointer is still set, so markers destroyed by it write
        // to a list that exists.
        CoreFixture::TearDown();
        g_destroyed = nullptr;
    }
    void RegisterTypes(TypeRegistry& types) override { types.Register<Marker>(); }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        // The fixture's engine() is not const, so a const method has to cast to reach it. Nothing
        // is changed here.
        for (GameObject* go : const_cast<SceneLoad*>(this)->engine().AllGameObjects())
            out.push_back(go->name());
        return out;
    }
    // Returns the first match in the engine's order, or null. Names can repeat, as when a kept
    // object and a freshly loaded one are both called "one".
    GameObject* Find(const std::string& name) {
        for (GameObject* go : engine().AllGameObjects()) {
            if (go->name() == name) return go;
        }
        return nullptr;
    }

    std::vector<std::string> _destroyed;
};

TEST_F(SceneLoad, LoadSceneNowReplacesTheLoadedObjects) {
    GameObject::Create("untitled")->AddComponent<Marker>();
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2) << "known before the first load";
    engine().LoadSceneNow(0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 2);
    // The list has depth-first authored order and includes the inactive object; "untitled", made
    // before the load, is gone.
    EXPECT_THAT(Names(), ElementsAre("hidden", "one", "oneChild", "two"));
    EXPECT_EQ(Find("one")->scene(), &SceneManager::GetActiveScene());
    EXPECT_THAT(_destroyed, ElementsAre("untitled"));

    _destroyed.clear();
    engine().LoadSceneNow(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_THAT(Names(), ElementsAre("three"));
    // The inactive one never woke, so it has no OnDestroy.
    EXPECT_THAT(_destroyed, UnorderedElementsAre("one", "oneChild", "two"));
}

TEST_F(SceneLoad, LoadSceneWaitsForTheEndOfTheFrame) {
    engine().LoadSceneNow(0);
    Tick();
    bool firstAliveAfterRequest = false;
    // The request comes from "one", and "two" updates after it in the same frame, so it can see
    // whether the old scene is still there.
    Find("one")->GetComponent<Marker>()->onUpdate = [&] { SceneManager::LoadScene(1); };
    Find("two")->GetComponent<Marker>()->onUpdate = [&] { firstAliveAfterRequest = Find("one") != nullptr; };
    Tick();
    EXPECT_TRUE(firstAliveAfterRequest);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_THAT(Names(), ElementsAre("three"));
    Tick();
    EXPECT_THAT(Names(), ElementsAre("three"));  // loaded once
}

TEST_F(SceneLoad, KeptObjectsSurviveLoads) {
    engine().LoadSceneNow(0);
    GameObject* one = Find("one");
    Ref<GameObject> kept(one), child(Find("oneChild"));
    DontDestroyOnLoad(one);
    DontDestroyOnLoad(child.Get());  // refused: not a root
    EXPECT_EQ(ErrorsContaining("oneChild"), 1);
    EXPECT_EQ(one->scene(), &engine().DontDestroyOnLoadScene());
    // The child was refused as a target of its own, yet it moved to the kept scene along with its
    // parent.
    EXPECT_EQ(child->scene(), &engine().DontDestroyOnLoadScene());

    engine().LoadSceneNow(1);
    SceneManager::LoadScene(0);
    Tick();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(child);
    // The first load removes "two" and the second removes "three". The inactive "hidden" is also
    // removed but leaves no name, as it never woke.
    EXPECT_THAT(_destroyed, UnorderedElementsAre("two", "three"));
    // The kept pair comes first, followed by all four objects of the reloaded file, so "one" and
    // "oneChild" now exist twice.
    EXPECT_THAT(Names(), ElementsAre("one", "oneChild", "hidden", "one", "oneChild", "two"));
}

TEST_F(SceneLoad, FindFirstObjectOfTypeSkipsInactiveObjects) {
    engine().LoadSceneNow(0);
    Marker* found = engine().FindFirstObjectOfType<Marker>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->label, "one");
    Find("one")->SetActive(false);
    EXPECT_EQ(engine().FindFirstObjectOfType<Marker>()->label, "two");
    // Once active, "hidden" comes ahead of "two", because the search follows the object order and
    // not the order of activation.
    Find("hidden")->SetActive(true);
    EXPECT_EQ(engine().FindFirstObjectOfType<Marker>()->label, "hidden");

    engine().LoadSceneNow(1);
    ASSERT_NE(engine().FindFirstObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(engine().FindFirstObjectOfType<Marker>()->label, "three");
}

TEST_F(SceneLoad, IndexOutsideTheBuildListIsFatal) {
    // Two scenes make 0 and 1 the valid indices, so 2 is the first one past the end.
    for (int index : {2, 99}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(engine().LoadSceneNow(index), FatalError);
    }
    EXPECT_THROW(engine().LoadSceneNow(-1), FatalError);
    engine().LoadSceneNow(0);
    // The request is carried out at the end of a frame, so the Tick has to be inside the checked
    // block as well.
    EXPECT_THROW(
        {
            SceneManager::LoadScene(2);
            Tick();
        },
        FatalError);
}

// Asking for a negative index at run time (a restart from the untitled scene, an off-by-one) must be as loud
// as asking for one past the end.
TEST_F(SceneLoad, NegativeIndexRequestedAtRunTimeIsFatal) {
    // With a scene loaded first, the bad index is the only thing left that can be fatal.
    engine().LoadSceneNow(0);
    EXPECT_THROW(
        {
            SceneManager::LoadScene(-1);
            Tick();
        },
        FatalError);
}

}  // namespace
