/*
 * Tests how Physics.json becomes `PhysicsSettings`, and how those settings reach the engine's
 * fixed step and the physics world. Some tests write files and restart the engine, so the values
 * pass through engine start-up into a world and its bodies; others call `PhysicsSettings::Load`
 * directly to check limits, layer names and the file and path carried by a `DataError`. Files must
 * be written before `Restart`, because the settings are read when the engine is created. The last
 * test loads the project's real assets instead of a temporary folder.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/scene/Layers.h"

namespace Walkers::Test {
namespace {

using namespace Platform;

class PhysicsSettingsTest : public PhysicsFixture {
protected:
    std::filesystem::path File() const { return _assets / "ProjectSettings" / "Physics.json"; }
    void Write(const std::string& content) {
        std::filesystem::create_directories(_assets / "ProjectSettings");
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before anything reads it.
        std::ofstream(File()) << content;
    }
    // Slots without an assignment here stay unnamed, so a name such as "Lava" matches no layer.
    static PhysicsSettings::LayerNames Names() {
        PhysicsSettings::LayerNames names;
        names[0] = "Default";
        names[8] = "Floor";
        names[10] = "CharactersDebris";
        names[11] = "Characters";
        return names;
    }
    /// The engine again, reading the files written since.
    void Restart() {
        // Destroys the old engine first; assigning directly would construct the new one while the
        // old one is still alive. The new engine's fixed step comes from its settings, not from
        // the `kStep` that `SetUp` assigns.
        _engine.reset();
        _engine = std::make_unique<Engine>(EngineOptions{.assetsRoot = _assets});
    }
    /// A TagsAndLayers.json naming the layers as `Names()` does.
    static void WriteLayers(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "ProjectSettings");
        Json layers = Json::array();
        for (const std::string& name : Names()) layers.push_back(name);
        std::ofstream(root / "ProjectSettings" / "TagsAndLayers.json") << Json{{"layers", layers}}.dump();
    }
};

// The engine reads the settings when it is created, naming layers as its own TagsAndLayers.json does; a
// world made later starts from them and leaves the fixed step alone.
TEST_F(PhysicsSettingsTest, ReadWhenTheEngineIsCreated) {
    WriteLayers(_assets);
    // One pair is given by name and one by number; the names stand for layers 10 and 11 in the
    // table written above.
    Write(R"({"gravity": [0, -20, 0], "fixedTimestep": 0.01, "queriesHitTriggers": false,
              "ignoreCollisions": [["CharactersDebris", "Characters"], [3, 3]]})");
    Restart();
    EXPECT_FLOAT_EQ(_engine->time().fixedDeltaTime, 0.01f);
    EXPECT_EQ(_engine->physicsSettings().gravity, glm::vec3(0, -20, 0));
    // No world exists yet, so the step and gravity checked above came from the engine's own
    // settings.
    EXPECT_EQ(_engine->FindSystem<PhysicsWorld>(), nullptr);

    // A step set by game code before the first collider appears stays in force.
    _engine->time().fixedDeltaTime = 0.03f;
    BoxCollider* box = Box("box", {0, 0, 0});
    Rigidbody* body = Body(box);
    PhysicsWorld& physics = world();
    EXPECT_FLOAT_EQ(_engine->time().fixedDeltaTime, 0.03f);
    EXPECT_EQ(physics.gravity(), glm::vec3(0, -20, 0));
    EXPECT_FALSE(physics.queriesHitTriggers());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 11));
    // Listed once as 10 and 11, the pair has to be ignored in both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 10));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 3));
    // Ignoring 10 against 11 must not make layer 10 ignore itself.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 10));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 11));

    // Gravity from the settings acts on bodies.
    _engine->Frame(0.03f);
    // One step of 0.03 s at -20 gives -0.6; the file's 0.01 step or the default gravity would give
    // another value.
    EXPECT_NEAR(body->velocity().y, -0.6f, 1e-5f);
}

// A second engine whose physics settings are bad fails to start and leaves the first as it was.
TEST_F(PhysicsSettingsTest, FailedSecondEngineLeavesTheFirstAlone) {
    Write(R"({"gravity": [0, -20, 0], "fixedTimestep": 0.01})");
    Restart();
    Engine& first = *_engine;
    const std::filesystem::path other = _assets / "other";
    std::filesystem::create_directories(other / "ProjectSettings");
    // The gravity differs from the first engine's, so a value leaking across would show; the step
    // of 1e-9 is what makes loading fail.
    std::ofstream(other / "ProjectSettings" / "Physics.json")
        << R"({"gravity": [0, -5, 0], "fixedTimestep": 1e-9})";
    try {
        Engine second({.assetsRoot = other});
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_NE(e.file().find("other/ProjectSettings/Physics.json"), std::string::npos) << e.file();
        EXPECT_EQ(e.jsonPath(), "/fixedTimestep");
    }
    // The failed constructor must not leave `Current` pointing at the engine that never came to
    // life.
    EXPECT_EQ(&Engine::Current(), &first);
    EXPECT_FLOAT_EQ(first.time().fixedDeltaTime, 0.01f);
    EXPECT_EQ(first.physicsSettings().gravity, glm::vec3(0, -20, 0));
    BoxCollider* box = Box("box", {0, 0, 0});
    Body(box);
    EXPECT_EQ(world().gravity(), glm::vec3(0, -20, 0));
    _engine->Frame(0.01f);
    // One step of 0.01 s at -20 gives -0.2; the second file's -5 would give -0.05.
    EXPECT_NEAR(box->attachedRigidbody()->velocity().y, -0.2f, 1e-5f);
}

TEST_F(PhysicsSettingsTest, MissingFileKeepsDefaults) {
    // A value other than the default, so that creating the world would be caught if it reset the
    // step.
    _engine->time().fixedDeltaTime = 0.03f;
    PhysicsWorld& physics = world();
    EXPECT_FLOAT_EQ(_engine->time().fixedDeltaTime, 0.03f);
    EXPECT_EQ(physics.gravity(), glm::vec3(0, -9.81f, 0));
    EXPECT_TRUE(physics.queriesHitTriggers());
    for (int a = 0; a < Layers::kCount; ++a) {
        for (int b = 0; b < Layers::kCount; ++b) EXPECT_FALSE(physics.GetIgnoreLayerCollision(a, b));
    }
}

TEST_F(PhysicsSettingsTest, MalformedDataNamesFileAndPath) {
    // Each entry pairs file content with the expected JSON pointer, whose indices count from zero:
    // "/ignoreCollisions/0/1" is the second layer of the first pair. Some numbers sit just outside
    // a limit, such as 10000.5, 0.00009 and 1.001. Others do not survive conversion to float: 1e39
    // exceeds its range and 1e-50 rounds to zero.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", ""},
        {R"({"gravity": [0, 1]})", "/gravity"},
        {R"({"gravity": [0, "down", 0]})", "/gravity/1"},
        {R"({"gravity": [0, -1e39, 0]})", "/gravity/1"},
        {R"({"gravity": [10000.5, 0, 0]})", "/gravity/0"},
        {R"({"gravity": [0, 0, -1e300]})", "/gravity/2"},
        {R"({"fixedTimestep": 0})", "/fixedTimestep"},
        {R"({"fixedTimestep": -0.02})", "/fixedTimestep"},
        {R"({"fixedTimestep": 1e-9})", "/fixedTimestep"},
        {R"({"fixedTimestep": 1e-50})", "/fixedTimestep"},
        {R"({"fixedTimestep": 0.00009})", "/fixedTimestep"},
        {R"({"fixedTimestep": 1.001})", "/fixedTimestep"},
        {R"({"fixedTimestep": 1e300})", "/fixedTimestep"},
        {R"({"fixedTimestep": "fast"})", "/fixedTimestep"},
        {R"({"queriesHitTriggers": 1})", "/queriesHitTriggers"},
        {R"({"ignoreCollisions": {"Floor": "Floor"}})", "/ignoreCollisions"},
        {R"({"ignoreCollisions": [["Floor", "Floor"], ["Floor"]]})", "/ignoreCollisions/1"},
        {R"({"ignoreCollisions": [["Floor", "Lava"]]})", "/ignoreCollisions/0/1"},
        {R"({"ignoreCollisions": [["Floor", ""]]})", "/ignoreCollisions/0/1"},
        {R"({"ignoreCollisions": [[32, 0]]})", "/ignoreCollisions/0/0"},
        {R"({"ignoreCollisions": [[true, 0]]})", "/ignoreCollisions/0/0"},
        {R"({"gravityScale": 2})", "/gravityScale"},
    };
    for (const auto& [content, path] : cases) {
        // Adds the content to any failure message, since all cases share the same assertions.
        SCOPED_TRACE(content);
        Write(content);
        try {
            PhysicsSettings::Load(File(), Names());
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            // Only the end of the path is compared, because the temporary folder differs per
            // process and test.
            EXPECT_NE(e.file().find("ProjectSettings/Physics.json"), std::string::npos) << e.file();
            EXPECT_EQ(e.jsonPath(), path) << e.what();
        }
    }
    // Cut off in the middle of an array, this is not JSON at all, so only the error type is
    // checked and no path.
    Write("{\"gravity\": [0, -1");
    EXPECT_THROW(PhysicsSettings::Load(File(), Names()), DataError);
}

// The limits themselves are sane values.
TEST_F(PhysicsSettingsTest, ValuesAtTheLimitsAreAccepted) {
    Write(R"({"gravity": [-10000, 10000, 0], "fixedTimestep": 0.0001})");
    PhysicsSettings settings = PhysicsSettings::Load(File(), Names());
    EXPECT_EQ(settings.gravity, glm::vec3(-10000, 10000, 0));
    // The float nearest to 0.0001 lies slightly below it, so a check comparing the rounded float
    // with a double limit would reject this value.
    EXPECT_EQ(settings.fixedTimestep, 0.0001f);
    Write(R"({"fixedTimestep": 1})");
    settings = PhysicsSettings::Load(File(), Names());
    EXPECT_EQ(settings.fixedTimestep, 1.0f);
}

// Layers are named as the table handed in has them, whatever the global table says.
TEST_F(PhysicsSettingsTest, LayerNamesComeFromTheGivenTable) {
    Write(R"({"ignoreCollisions": [["Characters", "Floor"]]})");
    const PhysicsSettings settings = PhysicsSettings::Load(File(), Names());
    EXPECT_TRUE(settings.Ignores(11, 8));
    // The fixture's engine started without a TagsAndLayers.json, so the global table does not know
    // the name that `Load` just resolved to 11.
    EXPECT_EQ(Layers::NameToLayer("Characters"), -1);
}

// The project's own settings read with the project's own layer names.
TEST(PhysicsProjectSettings, AuthoredFileIsValid) {
    // Uses plain `TEST`, so no fixture engine is alive beside this one.
    Engine engine({.assetsRoot = WALKERS_ASSETS_DIR});
    PhysicsWorld& physics = engine.System<PhysicsWorld>();
    EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 0.02f);
    const int debris = Layers::NameToLayer("CharactersDebris");
    // Stops here if the name is unknown, as -1 would otherwise be passed on as a layer index.
    ASSERT_GE(debris, 0);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(debris, debris));
    EXPECT_FALSE(
        physics.GetIgnoreLayerCollision(Layers::NameToLayer("Characters"), Layers::NameToLayer("Floor")));
}

}  // namespace
}  // namespace Walkers::Test
