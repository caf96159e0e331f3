/*
 * Tests how JSON template files become game objects, from reading a file to the objects waking up.
 * The test types Mover and RailSettings hold one field of each kind the data can describe, and the
 * fixture registers them by name. A typical test writes files into the assets folder, loads a
 * Template, calls Instantiate and inspects the tree, or catches the DataError and checks the file
 * and path it names. Files are cached once loaded, so tests that reuse a file name restart the
 * engine first. A global counter of Awake calls shows which objects came to life.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Reflect.h"
#include "platform/scene/CoreFixture.h"
#include "platform/scene/Layers.h"

namespace {

using namespace Platform;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Counts Awake over all Movers. It is global because objects of a failed Instantiate cannot be
// asked, so tests must reset it before they count.
int g_awakes = 0;

// The gaps between the values matter: 1 lies inside the range yet is no enumerator, and the error
// table relies on that.
enum class Gear : int { Reverse = -1, Neutral = 0, Drive = 3 };
PLATFORM_ENUM_VALUES(Gear, Reverse, Neutral, Drive)
enum class Lamps : int { None = 0, Head = 1, Tail = 4 };
// None is not listed, so it is not offered as a name and an empty set is written as an empty
// array. Bit 2 is left undeclared, which makes 5 = 1 + 4 valid and 7 = 1 + 2 + 4 an error.
PLATFORM_ENUM_FLAGS(Lamps, Head, Tail)

class RailSettings : public Asset {
public:
    PLATFORM_TYPE(RailSettings)
    float gravity = 9.8f;
    std::string title;
    Gear gear = Gear::Neutral;
    // Left out of Reflect, so it is no part of the data. It shows how often this one object was
    // loaded.
    int loads = 0;
    void Reflect(Fields& f) override { f("gravity", gravity)("title", title)("gear", gear); }
    void OnLoaded() override { ++loads; }
};

// A plain record inside a component. It needs a Reflect method but no type registration.
struct Limits {
    float low = 0, high = 1;
    void Reflect(Fields& f) { f("low", low)("high", high); }
};

// One field for each kind of value: numbers, text, vector, colour, list, record, references to an
// object, a component and an asset, and both sorts of enum. The defaults matter, because tests
// check that fields absent from the data keep them.
class Mover : public Component {
public:
    PLATFORM_TYPE(Mover)
    float speed = 1;
    int count = 0;
    std::string label;
    glm::vec3 offset{0};
    Color tint;
    std::vector<int> steps;
    Limits limits;
    Ref<GameObject> target;
    Ref<Mover> peer;
    Ref<RailSettings> settings;
    Gear gear = Gear::Neutral;
    Lamps lamps = Lamps::None;

    // The names given here are the keys allowed in the JSON. A key that is not listed is an error
    // for a component, unlike in JsonUtility, so a misspelt field cannot pass unnoticed.
    void Reflect(Fields& f) override {
        f("speed", speed)("count", count)("label", label)("offset", offset)("tint", tint)("steps", steps);
        f("limits", limits)("target", target)("peer", peer)("settings", settings)("gear", gear)("lamps",
                                                                                                lamps);
    }

protected:
    void Awake() override { ++g_awakes; }
};

class TemplateTest : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        g_awakes = 0;
    }
    // Template files name their types as text, so both must be registered before a file that
    // mentions them can be read.
    void RegisterTypes(TypeRegistry& types) override {
        types.Register<Mover>();
        types.Register<RailSettings>();
    }
    // Finds the Mover at a path below root. A wrong path throws with the path in the message, but
    // the object found there must have a Mover, as the pointer is not checked.
    static Mover& MoverAt(GameObject& root, const char* path) {
        Transform* t = root.transform().Find(path);
        if (!t) throw std::runtime_error(std::string("no object at ") + path);
        return *t->gameObject().GetComponent<Mover>();
    }
};

TEST_F(TemplateTest, NestedTemplatesOverridesAndReferences) {
    WriteAsset("settings/Rail.json", R"({"gravity": 3.5, "title": "main line"})");
    // The wheel points back at its own cart by id. As this file is used twice below, the same
    // "#cart" has to mean a different object in each use.
    WriteAsset("templates/Cart.json", R"({
        "id": "cart", "name": "Cart",
        "components": [{"type": "Mover", "label": "cart", "limits": {"high": 4}}],
        "children": [{"id": "wheel", "name": "Wheel", "position": [0, -1, 0], "rotation": [0, 90, 0],
                      "scale": [2, 2, 2],
                      "components": [{"type": "Mover", "label": "wheel", "target": "#cart",
                                      "peer": "#cart/Mover"}]}]})");
    // The id on a nested template names that instance's root, so "#front/Mover" means the Mover on
    // the first cart. The first cart keeps the name Cart from its file and the second is renamed
    // Caboose, which is how the lookups below tell them apart.
    Template& train = WriteTemplate("templates/Train.json", R"({
        "name": "Train", "layer": "Water", "tag": "Finish",
        "components": [{"type": "Mover", "label": "engine", "speed": 2.5, "count": 3, "offset": [1, 2, 3],
                        "tint": "#FF000080", "steps": [1, 2, 3], "peer": "#front/Mover", "target": "#back",
                        "settings": "settings/Rail.json", "gear": "Reverse", "lamps": ["Head", "Tail"]}],
        "children": [
            {"id": "front", "template": "templates/Cart.json", "position": [0, 0, 2],
             "overrides": {"#cart/Mover": {"speed": 5, "peer": "#back/Mover"},
                           "#wheel/Mover": {"label": "front wheel", "settings": "settings/Rail.json"}}},
            {"id": "back", "name": "Caboose", "template": "templates/Cart.json", "position": [0, 0, -2],
             "active": false}
        ]})");
    GameObject* holder = GameObject::Create("holder");
    // Moving the parent away from the origin makes local and world positions differ, so mixing
    // them up would show.
    holder->transform().SetLocalPosition({10, 0, 0});
    GameObject* root = Instantiate(train, &holder->transform());

    ASSERT_EQ(root->transform().parent(), &holder->transform());
    // The file says "Water", which is layer 4 in this setup.
    EXPECT_EQ(root->layer(), 4);
    EXPECT_TRUE(root->CompareTag("Finish"));
    Mover& engineMover = *root->GetComponent<Mover>();
    Mover& front = MoverAt(*root, "Cart");
    Mover& frontWheel = MoverAt(*root, "Cart/Wheel");
    Mover& back = MoverAt(*root, "Caboose");
    Mover& backWheel = MoverAt(*root, "Caboose/Wheel");

    // Plain fields.
    EXPECT_EQ(engineMover.speed, 2.5f);
    EXPECT_EQ(engineMover.count, 3);
    EXPECT_EQ(engineMover.offset, glm::vec3(1, 2, 3));
    // The colour is red, green, blue, then alpha: hex 80 is 128, so alpha is 128/255.
    EXPECT_EQ(engineMover.tint, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(engineMover.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engineMover.gear, Gear::Reverse);
    // Head and Tail combine to 1 + 4 = 5.
    EXPECT_EQ(static_cast<int>(engineMover.lamps), 5);
    // The file sets only high, so low keeps its default of 0.
    EXPECT_EQ(front.limits.high, 4.0f);
    EXPECT_EQ(front.limits.low, 0.0f);

    // Overrides land on the instance they name, and only there.
    EXPECT_EQ(front.speed, 5.0f);
    // Both carts come from one file, so the 5 given to the front one must not leak into the other,
    // which keeps the default of 1.
    EXPECT_EQ(back.speed, 1.0f);
    EXPECT_EQ(frontWheel.label, "front wheel");
    EXPECT_EQ(backWheel.label, "wheel");
    EXPECT_EQ(front.label, "cart");

    // "#id" and "#id/Type" resolve within their own template instance.
    EXPECT_EQ(engineMover.peer.Get(), &front);
    EXPECT_EQ(engineMover.target.Get(), &back.gameObject());
    // This reference was written in an override, so "#back" is looked up in the train that wrote
    // it, not in the cart that holds the field. The cart has no such id.
    EXPECT_EQ(front.peer.Get(), &back);
    // The two wheels hold the same text, "#cart", and each must find its own cart.
    EXPECT_EQ(frontWheel.target.Get(), &front.gameObject());
    EXPECT_EQ(backWheel.target.Get(), &back.gameObject());
    EXPECT_EQ(backWheel.peer.Get(), &back);

    // Assets by path, loaded once.
    ASSERT_TRUE(engineMover.settings);
    EXPECT_EQ(engineMover.settings->gravity, 3.5f);
    EXPECT_EQ(engineMover.settings->title, "main line");
    EXPECT_EQ(engineMover.settings->assetPath(), "settings/Rail.json");
    // Comparing pointers shows that both fields share one asset object, and the load count of 1
    // shows that it was not read a second time.
    EXPECT_EQ(frontWheel.settings.Get(), engineMover.settings.Get());
    EXPECT_EQ(engineMover.settings->loads, 1);
    EXPECT_FALSE(back.settings);

    // Local placement is kept under the parent.
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(root->transform().position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(front.transform().localPosition(), glm::vec3(0, 0, 2));
    // The parent's 10 along x and the cart's own 2 along z add up to (10, 0, 2).
    EXPECT_EQ(front.transform().position(), glm::vec3(10, 0, 2));
    EXPECT_EQ(frontWheel.transform().localPosition(), glm::vec3(0, -1, 0));
    EXPECT_EQ(frontWheel.transform().localScale(), glm::vec3(2));
    // The angle is compared loosely because it passes through a quaternion and back.
    EXPECT_NEAR(frontWheel.transform().localEulerAngles().y, 90.0f, 1e-3f);

    // The inactive instance is built and wired but sleeps.
    EXPECT_FALSE(back.gameObject().activeSelf());
    // There are five Movers: the engine, two carts and two wheels. The caboose and its wheel are
    // inactive, so three are awake here, and activating the caboose wakes its own Mover and its
    // wheel's, which makes five.
    EXPECT_EQ(g_awakes, 3);
    back.gameObject().SetActive(true);
    EXPECT_EQ(g_awakes, 5);

    // A second instance is a fresh copy.
    GameObject* second = Instantiate(train);
    // References in the new tree must lead to its own carts, not to those of the first tree or of
    // the template.
    EXPECT_EQ(MoverAt(*second, "Cart").peer.Get(), &MoverAt(*second, "Caboose"));
    EXPECT_NE(second->GetComponent<Mover>()->peer.Get(), &front);
}

// Each row is a small set of files with one mistake. The error must name the file that holds the
// mistake, even when it was reached through another file, and the scene must be left as it was
// before the call.
TEST_F(TemplateTest, MalformedDataNamesFileAndPathAndCreatesNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // the first is instantiated
        // Relative to the assets folder, while the error's own file is the full path.
        const char* file;                                        // the file the error names
        const char* path;
        const char* problem;
    };
    const std::string good = R"({"id": "cart", "components": [{"type": "Mover"}]})";
    // Paths are JSON pointers, so the slash in an override key such as "#cart/Nope" is written
    // "~1". An error in the text itself or about the whole file has an empty path. The value 1e39
    // is a valid double but lies above the largest float, about 3.4e38, so it must be refused and
    // not become infinity. Layer 4294967300 is 2^32 + 4 and would turn into layer 4 if it were cut
    // to 32 bits.
    const Case cases[] = {
        {"unknown component type",
         {{"t/A.json", R"({"components": [{"type": "Mover"}, {"type": "Nope"}]})"}},
         "t/A.json",
         "/components/1/type",
         "unknown component type 'Nope'"},
        {"unknown field",
         {{"t/A.json", R"({"children": [{"components": [{"type": "Mover", "sped": 1}]}]})"}},
         "t/A.json",
         "/children/0/components/0/sped",
         "unknown field 'sped'"},
        {"wrong type",
         {{"t/A.json", R"({"components": [{"type": "Mover", "speed": "fast"}]})"}},
         "t/A.json",
         "/components/0/speed",
         "expected a number"},
        {"number too big for a float",
         {{"t/A.json", R"({"components": [{"type": "Mover", "speed": 1e39}]})"}},
         "t/A.json",
         "/components/0/speed",
         "number 1e+39 is out of range for the field"},
        {"vector component too big for a float",
         {{"t/A.json", R"({"components": [{"type": "Mover", "offset": [0, -1e300, 0]}]})"}},
         "t/A.json",
         "/components/0/offset/1",
         "out of range"},
        {"colour channel too big for a float",
         {{"t/A.json", R"({"components": [{"type": "Mover", "tint": [1, 1, 1e39]}]})"}},
         "t/A.json",
         "/components/0/tint/2",
         "out of range"},
        {"placement too big for a float",
         {{"t/A.json", R"({"children": [{"position": [1e39, 0, 0]}]})"}},
         "t/A.json",
         "/children/0/position/0",
         "out of range"},
        {"wrong type in a list",
         {{"t/A.json", R"({"components": [{"type": "Mover", "steps": [1, "x"]}]})"}},
         "t/A.json",
         "/components/0/steps/1",
         "expected an integer"},
        {"wrong type in a record",
         {{"t/A.json", R"({"components": [{"type": "Mover", "limits": {"low": true}}]})"}},
         "t/A.json",
         "/components/0/limits/low",
         "expected a number"},
        {"enum value that is no enumerator",
         {{"t/A.json", R"({"components": [{"type": "Mover", "gear": 99}]})"}},
         "t/A.json",
         "/components/0/gear",
         "99 is not one of the field's values: Reverse = -1, Neutral = 0, Drive = 3"},
        {"enum value between enumerators",
         {{"t/A.json", R"({"components": [{"type": "Mover", "gear": 1}]})"}},
         "t/A.json",
         "/components/0/gear",
         "1 is not one of the field's values"},
        {"unknown enum name",
         {{"t/A.json", R"({"components": [{"type": "Mover", "gear": "Park"}]})"}},
         "t/A.json",
         "/components/0/gear",
         "unknown value 'Park'; the names allowed are Reverse, Neutral, Drive"},
        {"unknown flag name in the list",
         {{"t/A.json", R"({"components": [{"type": "Mover", "lamps": ["Head", "Fog"]}]})"}},
         "t/A.json",
         "/components/0/lamps/1",
         "unknown value 'Fog'; the names allowed are Head, Tail"},
        {"a list for a plain enum",
         {{"t/A.json", R"({"components": [{"type": "Mover", "gear": ["Drive"]}]})"}},
         "t/A.json",
         "/components/0/gear",
         "expected a name (Reverse, Neutral, Drive), found an array"},
        {"flag that is not declared",
         {{"t/A.json", R"({"components": [{"type": "Mover", "lamps": 7}]})"}},
         "t/A.json",
         "/components/0/lamps",
         "7 is not a combination of the field's flags: Head = 1, Tail = 4"},
        {"enum value out of range in a settings asset",
         {{"t/A.json", R"({"components": [{"type": "Mover", "settings": "s/Rail.json"}]})"},
          {"s/Rail.json", R"({"gear": 99})"}},
         "s/Rail.json",
         "/gear",
         "99 is not one of the field's values"},
        {"unknown node member",
         {{"t/A.json", R"({"children": [{"postion": [0, 0, 0]}]})"}},
         "t/A.json",
         "/children/0/postion",
         "unknown node member 'postion'"},
        {"dangling reference",
         {{"t/A.json", R"({"id": "a", "components": [{"type": "Mover", "target": "#nobody"}]})"}},
         "t/A.json",
         "/components/0/target",
         "dangling reference '#nobody'"},
        {"reference of the wrong type",
         {{"t/A.json", R"({"id": "a", "components": [{"type": "Mover", "peer": "#a/Transform"}]})"}},
         "t/A.json",
         "/components/0/peer",
         "'#a/Transform' names a Transform; the field holds a Mover"},
        {"object where a component is expected",
         {{"t/A.json", R"({"id": "a", "components": [{"type": "Mover", "peer": "#a"}]})"}},
         "t/A.json",
         "/components/0/peer",
         "'#a' names a game object; the field holds a Mover: write '#a/Mover'"},
        {"component where an object is expected",
         {{"t/A.json", R"({"id": "a", "components": [{"type": "Mover", "target": "#a/Mover"}]})"}},
         "t/A.json",
         "/components/0/target",
         "'#a/Mover' names a Mover; the field holds a GameObject"},
        {"reference into another instance",
         {{"t/A.json", R"({"children": [{"template": "t/Cart.json"}],
                           "components": [{"type": "Mover", "target": "#cart"}]})"},
          {"t/Cart.json", good}},
         "t/A.json",
         "/components/0/target",
         "dangling reference '#cart'"},
        {"duplicate id",
         {{"t/A.json", R"({"children": [{"id": "a"}, {"id": "b"}, {"id": "a"}]})"}},
         "t/A.json",
         "/children/2/id",
         "duplicate id 'a'"},
        {"malformed nested file",
         {{"t/A.json", R"({"children": [{"name": "ok"}, {"template": "t/Broken.json"}]})"},
          {"t/Broken.json", R"({"name": "x",)"}},
         "t/Broken.json",
         "",
         "not valid JSON"},
        {"missing nested template",
         {{"t/A.json", R"({"children": [{"template": "t/Missing.json"}]})"}},
         "t/A.json",
         "/children/0/template",
         "no template at 't/Missing.json'"},
        {"template nesting itself",
         {{"t/A.json", R"({"name": "loop", "children": [{"template": "t/A.json"}]})"}},
         "t/A.json",
         "/children/0",
         "nest too deeply"},
        {"override of a missing component",
         {{"t/A.json", R"({"children": [{"template": "t/Cart.json", "overrides": {"#cart/Nope": {}}}]})"},
          {"t/Cart.json", good}},
         "t/A.json",
         "/children/0/overrides/#cart~1Nope",
         "names no component"},
        {"override of an unknown field",
         {{"t/A.json",
           R"({"children": [{"template": "t/Cart.json", "overrides": {"#cart/Mover": {"sped": 2}}}]})"},
          {"t/Cart.json", good}},
         "t/A.json",
         "/children/0/overrides/#cart~1Mover/sped",
         "unknown field 'sped'"},
        {"unknown layer",
         {{"t/A.json", R"({"layer": "NoSuchLayer"})"}},
         "t/A.json",
         "/layer",
         "unknown layer"},
        {"layer index that wraps onto a real layer",
         {{"t/A.json", R"({"layer": 4294967300})"}},
         "t/A.json",
         "/layer",
         "out of range"},
        {"base below a file's root",
         {{"t/A.json", R"({"children": [{"base": "t/B.json"}]})"}, {"t/B.json", R"({})"}},
         "t/A.json",
         "/children/0/base",
         "only a file's root names a base"},
        {"missing base",
         {{"t/A.json", R"({"base": "t/None.json"})"}},
         "t/A.json",
         "/base",
         "no template at 't/None.json'"},
        {"member neither a node's nor a shorthand of the base",
         {{"t/A.json", R"({"base": "t/B.json", "componets": []})"},
          {"t/B.json", R"({"shorthands": {"cart": "#cart/Mover"}, "children": [{"id": "cart"}]})"}},
         "t/A.json",
         "/componets",
         "unknown member 'componets' (the base offers cart)"},
        {"shorthands below a template's root",
         {{"t/A.json", R"({"children": [{"shorthands": {}}]})"}},
         "t/A.json",
         "/children/0/shorthands",
         "only a template's root declares shorthands"},
        {"shorthand without a target",
         {{"t/A.json", R"({"base": "t/B.json"})"}, {"t/B.json", R"({"shorthands": {"cart": 3}})"}},
         "t/B.json",
         "/shorthands/cart",
         "expected a \"#target\""},
        {"shorthand of a field the component lacks",
         {{"t/A.json", R"({"base": "t/B.json", "cart": {"sped": 1}})"},
          {"t/B.json",
           R"({"shorthands": {"cart": "#cart/Mover"},
               "children": [{"id": "cart", "components": [{"type": "Mover"}]}]})"}},
         "t/A.json",
         "/cart/sped",
         "unknown field 'sped'"},
        {"node override of an unknown member",
         {{"t/A.json", R"({"base": "t/B.json", "overrides": {"#cart": {"colour": 1}}})"},
          {"t/B.json", R"({"children": [{"id": "cart"}]})"}},
         "t/A.json",
         "/overrides/#cart/colour",
         "unknown node member 'colour'"},
        {"id of the base taken again",
         {{"t/A.json", R"({"base": "t/B.json", "children": [{"id": "cart"}]})"},
          {"t/B.json", R"({"children": [{"id": "cart"}]})"}},
         "t/A.json",
         "/children/0/id",
         "duplicate id 'cart'"},
        {"id the base names and the file lacks",
         {{"t/A.json", R"({"base": "t/B.json"})"},
          {"t/B.json", R"({"components": [{"type": "Mover", "peer": "#front/Mover"}]})"}},
         "t/A.json",
         "/children",
         "no child has the id that its base refers to: "},
        {"missing asset",
         {{"t/A.json", R"({"components": [{"type": "Mover", "settings": "s/None.json"}]})"}},
         "t/A.json",
         "/components/0/settings",
         "no asset at 's/None.json'"},
        {"malformed asset",
         {{"t/A.json", R"({"components": [{"type": "Mover", "settings": "s/Bad.json"}]})"},
          {"s/Bad.json", R"({"gravity": "down"})"}},
         "s/Bad.json",
         "/gravity",
         "expected a number"},
    };
    GameObject* holder = GameObject::Create("holder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();  // fresh asset cache: the cases reuse file names
        // The restart leaves no game objects, so the parent has to be created again for each case.
        holder = GameObject::Create("holder");
        g_awakes = 0;
        for (const auto& [path, text] : c.files) WriteAsset(path, text);
        try {
            // Load and Instantiate share the try block because a mistake may come to light in
            // either step. The table does not say which.
            Template* t = engine().assets().Load<Template>(c.files.begin()->first);
            ASSERT_NE(t, nullptr);
            Instantiate(*t, &holder->transform());
            ADD_FAILURE() << "no DataError";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), (_assets / c.file).string());
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_THAT(e.problem(), HasSubstr(c.problem));
            EXPECT_THAT(e.what(), HasSubstr(c.file));
            // The message puts the path between colons, as in ": /layer: ". An empty path is shown
            // as "/", so that the place is not left blank.
            EXPECT_THAT(e.what(), HasSubstr(std::string(": ") + (*c.path ? c.path : "/") + ": "));
        }
        // The holder must be the only object left, so half-built trees count as a failure even
        // when they are not attached to it.
        EXPECT_EQ(engine().AllGameObjects(), std::vector<GameObject*>{holder});
        EXPECT_EQ(holder->transform().childCount(), 0);
        EXPECT_EQ(g_awakes, 0);
        // One frame gives anything still queued the chance to wake, so a late Awake would be
        // caught by the check that follows.
        Tick();
        EXPECT_EQ(g_awakes, 0);
    }
}

// A file extending a base: the base's tree first, the file's children after it, one set of ids both ways,
// the base's shorthands as overrides, and the file's own overrides last.
TEST_F(TemplateTest, AFileExtendsItsBase) {
    // The base refers to "#front", an id it does not have itself. A file that extends it must
    // supply that child. The shorthands give short names to two targets: a component and a whole
    // object.
    WriteAsset("t/Base.json", R"({
        "id": "yard", "name": "Yard",
        "shorthands": {"engine": "#yard/Mover", "shed": "#shed"},
        "components": [{"type": "Mover", "label": "yard", "speed": 1, "count": 2, "peer": "#front/Mover"}],
        "children": [
            {"id": "shed", "name": "Shed", "position": [1, 2, 3], "rotation": [0, 90, 0]},
            {"id": "lamp", "name": "Lamp", "components": [{"type": "Mover", "label": "lamp"}]}
        ]})");
    // The count is set three times: 2 in the base, 7 by the "engine" shorthand and 9 by the
    // override, and the last must win. The speed is set by base and shorthand only, so it ends at
    // 4.
    Template& t = WriteTemplate("t/Siding.json", R"({
        "base": "t/Base.json", "name": "Siding", "position": [0, 0, 5],
        "engine": {"speed": 4, "count": 7},
        "shed": 8,
        "overrides": {"#yard/Mover": {"count": 9}, "#lamp": {"name": "Light", "active": false}},
        "children": [{"id": "front", "name": "Front", "components": [{"type": "Mover", "target": "#shed"}]}]})");
    GameObject* root = Instantiate(t);
    EXPECT_EQ(root->name(), "Siding");
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(0, 0, 5));
    // Two children come from the base and one from this file, in that order. Renaming the lamp to
    // Light must not change its place.
    ASSERT_EQ(root->transform().childCount(), 3);
    EXPECT_EQ(root->transform().GetChild(0)->gameObject().name(), "Shed");
    EXPECT_EQ(root->transform().GetChild(1)->gameObject().name(), "Light");
    EXPECT_FALSE(root->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_EQ(root->transform().GetChild(2)->gameObject().name(), "Front");

    Mover& engineMover = *root->GetComponent<Mover>();
    EXPECT_EQ(engineMover.label, "yard");
    EXPECT_EQ(engineMover.speed, 4.0f) << "the shorthand";
    EXPECT_EQ(engineMover.count, 9) << "the override has the last word";
    Mover& front = MoverAt(*root, "Front");
    // References work in both directions because base and file share one set of ids. The separate
    // instances in the nested template test do not share theirs.
    EXPECT_EQ(engineMover.peer.Get(), &front) << "the base names the file's child";
    Transform& shed = root->transform().GetChild(0)->gameObject().transform();
    EXPECT_EQ(front.target.Get(), &shed.gameObject()) << "the file names the base's object";
    // The shorthand "shed" points at an object and is given the bare number 8, which replaces y:
    // (1, 2, 3) becomes (1, 8, 3).
    EXPECT_EQ(shed.localPosition(), glm::vec3(1, 8, 3)) << "a number sets the height alone";
}

// "enabled" is authored next to the fields, so an override of it must land like one, not vanish.
TEST_F(TemplateTest, OverrideCanSwitchAComponentOff) {
    WriteAsset("t/Cart.json", R"({"id": "cart", "components": [{"type": "Mover"}]})");
    // One cart is switched off and its twin is left alone, so the test also shows whether an
    // override changes the shared template.
    Template& t = WriteTemplate("t/Yard.json", R"({"children": [
        {"name": "off", "template": "t/Cart.json", "overrides": {"#cart/Mover": {"enabled": false, "speed": 3}}},
        {"name": "on", "template": "t/Cart.json"}]})");
    GameObject* yard = Instantiate(t);
    Mover* off = yard->transform().Find("off")->gameObject().GetComponent<Mover>();
    // The speed stands in the same override as "enabled" and must be applied along with it.
    EXPECT_EQ(off->speed, 3.0f);
    EXPECT_FALSE(off->enabled());
    EXPECT_TRUE(yard->transform().Find("on")->gameObject().GetComponent<Mover>()->enabled());
}

// Values that do not fit the field must be refused like any other wrong type, not wrapped around.
TEST_F(TemplateTest, IntegerOutOfRangeIsRefused) {
    // Cut to 32 bits, 4294967296 would become 0, and -2147483649, one below the smallest int,
    // would become 2147483647. The third value is whole but written with an exponent, so it takes
    // the route for floating-point numbers.
    for (const char* value : {"4294967296", "-2147483649", "1e12"}) {
        SCOPED_TRACE(value);
        WriteAsset("t/Big.json",
                   std::string(R"({"components": [{"type": "Mover", "count": )") + value + "}]}");
        // The file keeps its name while its text changes, so the cached template must be dropped.
        RestartEngine();
        Template* t = engine().assets().Load<Template>("t/Big.json");
        try {
            GameObject* go = Instantiate(*t);
            // Printing the value shows how a wrongly accepted number was converted.
            ADD_FAILURE() << "read as " << go->GetComponent<Mover>()->count;
        } catch (const DataError& e) {
            EXPECT_EQ(e.jsonPath(), "/components/0/count");
        }
    }
}

// Enums are written by name and read back by name; the numbers older files hold still read.
TEST_F(TemplateTest, EnumsAreNamesAndStoredNumbersStillRead) {
    EXPECT_EQ(Codec<Gear>::Write(Gear::Reverse), "Reverse");
    // An empty set of flags is an empty array, so a reader finds the same kind of value whether
    // flags are set or not.
    EXPECT_EQ(Codec<Lamps>::Write(Lamps::None), Json::array());
    // The names come out in the order of the enum's declaration, Head before Tail.
    EXPECT_EQ(Codec<Lamps>::Write(static_cast<Lamps>(5)), Json::parse(R"(["Head", "Tail"])"));
    EXPECT_EQ(Codec<Lamps>::Write(Lamps::Tail), Json::parse(R"(["Tail"])"));
    // Both inputs are pieces of JSON, so names carry their own quotes and numbers do not.
    struct Case {
        const char* gear;
        const char* lamps;
        Gear expectedGear;
        int expectedLamps;
    };
    // Flags may be written as a list of names, as one bare name or as a number. A plain enum takes
    // a name or a number.
    const Case cases[] = {
        {R"("Drive")", R"(["Tail"])", Gear::Drive, 4},
        {"3", "4", Gear::Drive, 4},  // as a stored file may hold them
        {"-1", R"("Head")", Gear::Reverse, 1},
        {R"("Neutral")", "[]", Gear::Neutral, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gear) + " " + c.lamps);
        WriteAsset("t/E.json", std::string(R"({"components": [{"type": "Mover", "gear": )") + c.gear +
                                   R"(, "lamps": )" + c.lamps + "}]}");
        RestartEngine();
        Mover& m = *Instantiate(*engine().assets().Load<Template>("t/E.json"))->GetComponent<Mover>();
        EXPECT_EQ(m.gear, c.expectedGear);
        EXPECT_EQ(static_cast<int>(m.lamps), c.expectedLamps);
    }
}

TEST_F(TemplateTest, TagsAndLayersComeFromTheProjectSettings) {
    // Default is index 0 and seven empty names follow, which puts Floor at index 8. The loop then
    // fills indexes 9 to 31 to make 32 layers.
    std::string layers = R"({"layers": ["Default", "", "", "", "", "", "", "", "Floor")";
    for (int i = 9; i < 32; ++i) layers += ", \"\"";
    WriteAsset("ProjectSettings/TagsAndLayers.json", layers + R"(], "tags": ["Untagged"]})");
    // The settings are read when the engine starts, so the file must be written before this
    // restart to have any effect.
    RestartEngine();
    EXPECT_EQ(Layers::NameToLayer("Floor"), 8);
    EXPECT_EQ(Layers::LayerToName(8), "Floor");
    // The project's list replaces the built-in one, so Water is unknown here although the first
    // test finds it at 4.
    EXPECT_EQ(Layers::NameToLayer("Water"), -1);
    // Floor gives bit 8 and Default gives bit 0, together 257. A name that does not exist adds no
    // bit and raises no error, unlike an unknown layer in a template.
    EXPECT_EQ(Layers::GetMask({"Floor", "Default", "Nope"}), (1u << 8) | 1u);
    // A layer may also be given by index, even one without a name such as 3.
    Template& t = WriteTemplate("t/L.json", R"({"layer": "Floor", "children": [{"layer": 3}]})");
    GameObject* go = Instantiate(t);
    EXPECT_EQ(go->layer(), 8);
    EXPECT_EQ(go->transform().GetChild(0)->gameObject().layer(), 3);
}

}  // namespace

namespace {

// As soon as the project lists its tags, a misspelt one is an error at "/tag" and no longer passes
// as a new tag.
TEST_F(TemplateTest, OnlyTheProjectsTagsAreAcceptedOnceItAuthorsThem) {
    WriteAsset("ProjectSettings/TagsAndLayers.json", R"({"layers": ["Default"], "tags": ["Finish"]})");
    RestartEngine();
    EXPECT_EQ(Instantiate(WriteTemplate("templates/Ok.json", R"({"tag": "Finish"})"))->tag(), "Finish");
    // Untagged is accepted although the list holds only Finish.
    EXPECT_EQ(Instantiate(WriteTemplate("templates/Plain.json", R"({"tag": "Untagged"})"))->tag(),
              "Untagged");
    try {
        Instantiate(WriteTemplate("templates/Bad.json", R"({"tag": "Finsh"})"));
        FAIL() << "expected a DataError";
    } catch (const DataError& e) {
        EXPECT_EQ(e.jsonPath(), "/tag");
        // The whole message is compared, so the wording is part of what this test fixes.
        EXPECT_EQ(e.problem(), "unknown tag 'Finsh'");
    }
}

}  // namespace
