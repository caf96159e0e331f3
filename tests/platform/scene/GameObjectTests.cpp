#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;

class Shape : public Component {
public:
    PLATFORM_TYPE(Shape)
};
class Cube : public Shape {
public:
    PLATFORM_TYPE(Cube)
};
class RoundCube final : public Cube {
public:
    PLATFORM_TYPE(RoundCube)
};
class Label final : public Component {
public:
    PLATFORM_TYPE(Label)
};

// An interface beside Component: reached by a cross-cast, whose pointer is not the component's.
class Listener {
public:
    virtual ~Listener() = default;
    int heard = 0;
};
class Speaker final : public Component, public Listener {
public:
    PLATFORM_TYPE(Speaker)
};
template <int N>
class Filler final : public Component {
public:
    PLATFORM_TYPE(Filler)
};

using GameObjectTest = CoreTest::CoreFixture;

// Final classes are found by their exact type, the others through their bases: both must find the same
// components, in order, and skip those being destroyed.
TEST_F(GameObjectTest, ComponentLookupsFindEveryKindByAnyBase) {
    GameObject* go = GameObject::Create("mixed");
    Label* label = go->AddComponent<Label>();
    // The most derived type goes in first, so a lookup by Cube or Shape must return round, the
    // earliest match, and not the component of exactly that type.
    RoundCube* round = go->AddComponent<RoundCube>();
    Cube* cube = go->AddComponent<Cube>();
    Shape* shape = go->AddComponent<Shape>();

    EXPECT_EQ(go->GetComponent<Label>(), label);
    EXPECT_EQ(go->GetComponent<RoundCube>(), round);
    EXPECT_EQ(go->GetComponent<Cube>(), round);
    EXPECT_EQ(go->GetComponent<Shape>(), round);
    EXPECT_EQ(go->GetComponents<Cube>(), (std::vector<Cube*>{round, cube}));
    EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{round, cube, shape}));
    EXPECT_EQ(go->GetComponents<Component>().size(), 5u);  // with its Transform
    EXPECT_EQ(GameObject::Create("bare")->GetComponent<RoundCube>(), nullptr);

    // Destroy takes effect at the end of a frame, so the Tick has to run before these two are
    // expected gone.
    Destroy(round);
    Destroy(label);
    Tick(1);
    EXPECT_EQ(go->GetComponent<RoundCube>(), nullptr);
    EXPECT_EQ(go->GetComponent<Label>(), nullptr);
    EXPECT_EQ(go->GetComponent<Cube>(), cube);
    EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{cube, shape}));
    GameObject* child = GameObject::Create("child", &go->transform());
    RoundCube* deep = child->AddComponent<RoundCube>();
    EXPECT_EQ(go->GetComponentInChildren<RoundCube>(), deep);
    EXPECT_EQ(go->GetComponentsInChildren<Cube>(), (std::vector<Cube*>{cube, deep}));
}

// What a type is, once found, is remembered per type: the same answers however often and after however many
// other types were asked about, and an interface comes back as its own part of the component.
TEST_F(GameObjectTest, ComponentLookupsAnswerAlikeEveryTime) {
    GameObject* go = GameObject::Create("crowd");
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (go->AddComponent<Filler<N>>(), ...);
    }
    (std::make_integer_sequence<int, 40>());
    Speaker* speaker = go->AddComponent<Speaker>();
    Cube* cube = go->AddComponent<Cube>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<Listener>(), static_cast<Listener*>(speaker));
        EXPECT_EQ(go->GetComponent<Speaker>(), speaker);
        EXPECT_EQ(go->GetComponent<Shape>(), cube);
        EXPECT_EQ(go->GetComponent<RoundCube>(), nullptr);
        EXPECT_EQ(go->GetComponent<Filler<39>>(), go->GetComponents<Component>()[40]);
        EXPECT_EQ(go->GetComponents<Component>().size(), 43u);
    }
}

}  // namespace
