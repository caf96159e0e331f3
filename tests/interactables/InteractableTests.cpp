/*
 * Instantiates the templates named by the GameSettings catalogue inside a running level and checks
 * how the resulting pieces behave. Most tests follow one path: InteractableTest::SetUp plays a
 * level, Place copies a template out of the catalogue, the test calls the piece directly, and Tick
 * runs a frame wherever the effect is due later than the call. The settings tests take another
 * path, patching the catalogue before the level is played and expecting the load to be refused.
 * Walker reactions are observed through RecordingWalker, which stands in for a real walker and
 * only notes which move was asked of it.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interactables/GameSettings.h"
#include "interactables/InteractableBox.h"
#include "interactables/InteractableFinish.h"
#include "interactables/InteractableHammer.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractableRedirector.h"
#include "interactables/InteractableSpawnArgsPos.h"
#include "interactables/InteractableSpawnArgsPosRot.h"
#include "interactables/InteractableThrower.h"
#include "interactables/PlacementFixture.h"
#include "level_run/CameraMovement.h"
#include "level_run/LevelRunFixture.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/Layers.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template::GameplaySystem;

// The level is already playing when a test body begins, so the body can read the catalogue and
// call Place straight away. A test that needs a different level calls PlayLevel again itself.
class InteractableTest : public LevelRunFixture {
public:
    void SetUp() override {
        LevelRunFixture::SetUp();
        PlayLevel("fixtures/Walk");
    }
    template <class T>
    T& Place(InteractableType type) {
        // T selects which component of the new object is returned, so asking for the wrong kind
        // yields null. That becomes an exception rather than an ASSERT, because gtest's fatal
        // assertions need a function that returns void and this one returns a reference.
        const InteractableData& data = GameSettings::Required().Interactables()[type];
        T* placed = Platform::Instantiate<T>(*data.Interactable());
        if (!placed) throw std::runtime_error("the catalogue's template carries another kind");
        return *placed;
    }
};

TEST_F(InteractableTest, TheCatalogueHasEveryPlaceableKindWithItsTemplate) {
    for (auto type : {InteractableType::Jumper, InteractableType::Redirector, InteractableType::Thrower,
                      InteractableType::Box, InteractableType::Hammer}) {
        SCOPED_TRACE(std::string(InteractableTypeName(type)));
        const InteractableData& data = GameSettings::Required().Interactables()[type];
        ASSERT_NE(data.Interactable(), nullptr);
        EXPECT_GT(data.EnergyCost(), 0);
        auto* placed = Platform::Instantiate<AInteractable>(*data.Interactable());
        ASSERT_NE(placed, nullptr);
        // Walkers find it by its trigger's tag, the placer by its layer.
        EXPECT_TRUE(placed->gameObject().CompareTag("Interactable"));
        EXPECT_EQ(placed->gameObject().layer(), Platform::Layers::NameToLayer("Interactables"));
        // Every one starts with its selection panel hidden.
        Tick();
        ASSERT_NE(placed->Canvas(), nullptr);
        EXPECT_FALSE(placed->Canvas()->activeSelf());
    }
    // None is a valid enum value but has no record, and the lookup must throw for it instead of
    // returning an empty record.
    EXPECT_THROW(GameSettings::Required().Interactables()[InteractableType::None], std::out_of_range);
}

TEST_F(InteractableTest, OnlyAnInteractableThatCanBeBusyBecomesBusyAndAnyCanBeCleared) {
    auto& jumper = Place<InteractableJump>(InteractableType::Jumper);
    auto& box = Place<InteractableBox>(InteractableType::Box);
    ASSERT_TRUE(jumper.CanBeBusy());
    ASSERT_FALSE(box.CanBeBusy());
    // Both pieces get the same call. The box ignores it without throwing, so callers need not ask
    // CanBeBusy first, but they must not assume the flag was taken.
    jumper.SetIsBusy(true);
    box.SetIsBusy(true);
    EXPECT_TRUE(jumper.IsBusy());
    EXPECT_FALSE(box.IsBusy());
    jumper.SetIsBusy(false);
    EXPECT_FALSE(jumper.IsBusy());
}

TEST_F(InteractableTest, InitTakesOnlyTheKindsOwnRecordAndLeavesThePoseOnAWrongOne) {
    auto& jumper = Place<InteractableJump>(InteractableType::Jumper);
    auto& box = Place<InteractableBox>(InteractableType::Box);
    // The turn makes the rotation check below meaningful: a piece left at the identity could not
    // show whether Init with a position-only record had reset its rotation.
    const glm::quat turned = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
    jumper.transform().SetRotation(turned);
    const InteractableSpawnArgsPos pos({1, 0, 2});
    const InteractableSpawnArgsPosRot posRot({3, 0, 4},
                                             glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));

    // The refused calls come first, while both pieces still stand at the origin. An Init that
    // wrote the position before checking the record's type would leave (3, 0, 4) on the jumper or
    // (1, 0, 2) on the box, and the two checks after these would catch it.
    EXPECT_THROW(jumper.Init(&posRot), std::invalid_argument);
    EXPECT_THROW(jumper.Init(nullptr), std::invalid_argument);
    EXPECT_THROW(box.Init(&pos), std::invalid_argument);
    EXPECT_EQ(jumper.transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(box.transform().position(), glm::vec3(0.0f));

    jumper.Init(&pos);
    EXPECT_EQ(jumper.transform().position(), glm::vec3(1, 0, 2));
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(jumper.transform().rotation(), turned)), 1.0f, 1e-5f);  // its own rotation
    box.Init(&posRot);
    EXPECT_EQ(box.transform().position(), glm::vec3(3, 0, 4));
    EXPECT_NEAR(std::abs(glm::dot(box.transform().rotation(), posRot.rotation)), 1.0f, 1e-5f);
}

TEST_F(InteractableTest, AHammerIsUsedAtOnceAndGoneAtTheEndOfTheFrame) {
    auto& hammer = Place<InteractableHammer>(InteractableType::Hammer);
    // The Ref can be asked whether the hammer still exists after the frame has run, when the plain
    // reference may no longer be used.
    const Platform::Ref<InteractableHammer> ref(&hammer);
    EXPECT_FALSE(hammer.IsUsed());
    hammer.MarkAsUsed();
    EXPECT_TRUE(hammer.IsUsed());
    // Marking changes the flag at once but leaves the object alive for the rest of the frame, so
    // code still holding the hammer in that frame can go on reading it.
    EXPECT_TRUE(ref);
    Tick();
    EXPECT_FALSE(ref);
}

TEST_F(InteractableTest, SelectingShowsThePanelAndUnselectingHidesIt) {
    auto& box = Place<InteractableBox>(InteractableType::Box);
    Tick();
    // No frame runs between the calls and the checks here: the selected flag and the panel both
    // change inside SelectPlaced and UnselectPlaced.
    box.SelectPlaced();
    EXPECT_TRUE(box.IsSelected());
    EXPECT_TRUE(box.Canvas()->activeSelf());
    box.UnselectPlaced();
    EXPECT_FALSE(box.IsSelected());
    EXPECT_FALSE(box.Canvas()->activeSelf());
}

class SelectionPanelTest : public PlacementFixture {};

TEST_F(SelectionPanelTest, TheShownPanelFacesTheLevelCameraHoweverThePieceIsTurnedAndAsTheCameraMoves) {
    Play();
    Platform::Camera* camera = Level().GetCameraMovement()->Camera();
    ASSERT_NE(camera, nullptr);
    const InteractableData& data = GameSettings::Required().Interactables()[InteractableType::Thrower];
    // Gives the cosine of the angle between the panel's forward axis and the direction to the
    // camera. Exactly facing is 1, and the 0.999 demanded below allows about 2.6 degrees.
    const auto facing = [camera](const Platform::GameObject& panel) {
        const glm::vec3 toCamera = camera->transform().position() - panel.transform().position();
        return glm::dot(panel.transform().forward(), glm::normalize(toCamera));
    };
    // The first three cases keep the camera still and vary only the yaw of the piece. The last two
    // also move the camera, so a panel aimed just once, when it was shown, would fail them.
    const struct {
        float yaw;
        glm::vec3 cameraShift;
    } cases[] = {{0, {0, 0, 0}}, {90, {0, 0, 0}}, {180, {0, 0, 0}}, {225, {3, 0, 2}}, {45, {-3, 0, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        auto* thrower = Platform::Instantiate<InteractableThrower>(*data.Interactable(), &Placer().transform());
        ASSERT_NE(thrower, nullptr);
        const InteractableSpawnArgsPosRot args(FloorAt(0, 1),
                                               glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
        thrower->Init(&args);
        Tick();
        Placer().Select(thrower);
        Tick();
        ASSERT_TRUE(thrower->Canvas()->activeSelf());
        EXPECT_GT(facing(*thrower->Canvas()), 0.999f);
        const glm::vec3 from = camera->transform().position();
        camera->transform().SetPosition(from + c.cameraShift);
        // The panel is checked after a frame has run with the camera in its new place, not
        // straight after the move.
        Tick();
        EXPECT_GT(facing(*thrower->Canvas()), 0.999f);
        // Puts the shared state back for the next case: the camera returns to its place, the
        // placer lets go of the piece before it is destroyed, and the immediate destruction keeps
        // two throwers from standing on the same spot.
        camera->transform().SetPosition(from);
        Placer().Deselect();
        Platform::DestroyImmediate(&thrower->gameObject());
    }
}

class GameSettingsTest : public LevelRunFixture {};

TEST_F(GameSettingsTest, ACatalogueKeyThatIsNoPlaceableKindIsRefused) {
    // The last key differs from a real kind only in its first letter, so keys are matched with
    // their case.
    for (const char* key : {"None", "Finish", "jumper"}) {
        SCOPED_TRACE(key);
        // Restarts the fixture for each key, because the patch has to be in place before
        // PlayLevel. The TearDown that gtest runs after the body then pairs with the last SetUp.
        TearDown();
        SetUp();
        // For the key None the pieces join into {"interactables": {"None": {"energyCost": 1}}}.
        PatchGameSettings(std::string(R"({"interactables": {")") + key + R"(": {"energyCost": 1}}})");
        PlayLevel("fixtures/Walk");
        // PlayLevel stands outside the expectation, so the error has to come from asking for the
        // settings and not from starting the level.
        EXPECT_THROW(GameSettings::Instance(), Platform::DataError);
    }
}

// Writes down the move each kind asks of the walker.
class RecordingWalker final : public IWalker {
public:
    // Kept in call order with repeats, so two Finish calls read as two entries.
    std::vector<std::string> moves;
    void Jump(InteractableJump&) override { moves.emplace_back("Jump"); }
    void Redirect(InteractableRedirector&) override { moves.emplace_back("Redirect"); }
    void Throw(InteractableThrower&) override { moves.emplace_back("Throw"); }
    void Hammer(InteractableHammer&) override { moves.emplace_back("Hammer"); }
    void Finish(InteractableFinish&) override { moves.emplace_back("Finish"); }
};

TEST_F(InteractableTest, EachKindPicksItsWalkersMoveAndWhetherStayingCounts) {
    struct Case {
        InteractableType type;
        std::vector<std::string> onEnter, onStay;
    };
    const Case cases[] = {
        {InteractableType::Jumper, {"Jump"}, {}},
        {InteractableType::Redirector, {"Redirect"}, {}},
        {InteractableType::Thrower, {"Throw"}, {}},
        {InteractableType::Box, {}, {}},
        {InteractableType::Hammer, {"Hammer"}, {"Hammer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto& kind = Place<AInteractable>(c.type);
        RecordingWalker enter, stay;
        // The flag is true for a walker entering the trigger and false for one staying in it.
        // Separate recorders keep the two answers apart: the hammer answers both, the jumper only
        // the first, the box neither.
        kind.React(enter, true);
        kind.React(stay, false);
        EXPECT_EQ(enter.moves, c.onEnter);
        EXPECT_EQ(stay.moves, c.onStay);
    }
    // The finish is taken from the level itself, since it is not among the kinds placed from the
    // catalogue above.
    auto* finish = Platform::Engine::Current().FindFirstObjectOfType<InteractableFinish>();
    ASSERT_NE(finish, nullptr);
    RecordingWalker walker;
    finish->React(walker, true);
    finish->React(walker, false);
    EXPECT_EQ(walker.moves, (std::vector<std::string>{"Finish", "Finish"}));
}

TEST_F(InteractableTest, AnAuthoredInteractableIsRemovedByThePlacerThatSelectedIt) {
    // This test needs a finish and a placer in the same level, so it plays the placement level
    // after the one SetUp started.
    PlayLevel("fixtures/Placement");
    auto* finish = Platform::Engine::Current().FindFirstObjectOfType<InteractableFinish>();
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(Level().Placer(), nullptr);
    const Platform::Ref<InteractableFinish> ref(finish);
    finish->CallDeconstruct();
    Tick();
    EXPECT_TRUE(ref) << "no placer has handled it yet, so nothing removes it";
    Level().Placer()->Select(finish);
    finish->CallDeconstruct();
    Tick();
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace Walkers::Test
