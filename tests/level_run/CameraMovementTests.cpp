#include <gtest/gtest.h>

#include <cmath>

#include "interactables/InteractableFinish.h"
#include "interactables/PlacementFixture.h"
#include "level_run/CameraFraming.h"
#include "level_run/CameraMovement.h"
#include "level_run/CharactersSpawner.h"
#include "level_run/GameLevel.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "progression/Level.h"
#include "ui/ScreenRules.h"
#include "interactables/GameSettings.h"
#include "ui/UICharactersStatus.h"
#include "ui/UIInteractables.h"
#include "ui/UIScreenGameplay.h"

namespace Walkers::Test {
namespace {

using namespace Hypercasual::Template;
using namespace Hypercasual::Template::GameplaySystem;

// A step that would cross an edge is refused whole, not shortened to fit: 2.9 plus 0.2 would give
// 3.1, so the result stays 2.9 rather than becoming 3. 2.5 plus 0.5 lands exactly on 3 and is
// accepted, because the edge counts as inside. These two inputs are exact in binary, so rounding
// cannot blur the boundary case.
TEST(CameraStepTest, AStepOverAnEdgeIsDroppedWhileTheEdgeItselfIsInside) {
    const struct {
        float value, delta, expected;
    } cases[] = {{0, 1, 1}, {2.5f, 0.5f, 3}, {2.9f, 0.2f, 2.9f}, {-2.9f, -0.2f, -2.9f}, {-2.5f, -0.5f, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value + c.delta);
        // Box centred on 0 and 6 wide: edges at -3 and 3.
        EXPECT_FLOAT_EQ(CameraMovement::StepAxis(c.value, c.delta, 0, 6), c.expected);
    }
}

class CameraMovementTest : public PlacementFixture {
protected:
    // Looked up on each call, so after a new PlayLevel it refers to the current level's rig. Don't
    // hold the reference across an engine reset.
    Platform::Transform& Rig() const { return Level().GetCameraMovement()->transform(); }
    /// Finger 0 drags by `delta` pixels over a few frames from `from`.
    void Drag(glm::vec2 from, glm::vec2 delta, int frames = 5) {
        // The touch begins at the starting point itself, so what lies under `from` decides what
        // the drag is allowed to do.
        FingerAt(from);
        // Each position is computed from `from`, not added to the last one, so the final frame
        // lands on the full delta. With 100 pixels over 5 frames the finger is at 20, 40, 60, 80
        // and 100.
        for (int i = 1; i <= frames; ++i) FingerAt(from + delta * (static_cast<float>(i) / frames));
        // Ending the touch makes the next drag a new one instead of a jump from this drag's last
        // position.
        Lift();
    }
};

// The same 100 pixel sideways movement is made three times: freely, while placing, and from a
// button. The first shows that the distance is enough to move the rig, which gives the two "no
// pan" checks their meaning.
TEST_F(CameraMovementTest, TheLevelFollowsTheFingerUnlessPlacingOrPressingTheUi) {
    PatchGameSettings(R"({"cameraMovementSpeed": 2.0})");
    Play();
    const glm::vec2 middle(270, 500);
    glm::vec3 start = Rig().position();
    Tick(5);
    EXPECT_EQ(Rig().position(), start) << "no finger, no move";

    Drag(middle, {100, 0});
    EXPECT_LT(Rig().position().x, start.x) << "dragging right moves the rig left";
    // Compared exactly, because panning leaves the rig's height untouched.
    EXPECT_EQ(Rig().position().y, start.y);

    // The previous drag moved the rig, so the reference position is taken again.
    start = Rig().position();
    // The finger is already down when placing starts, so this covers a touch that began as a
    // possible pan and has to stop being one.
    FingerAt(middle);
    Placer().StartPlacing(InteractableType::Jumper);
    for (int i = 1; i <= 5; ++i) FingerAt(middle + glm::vec2(20 * i, 0));
    EXPECT_EQ(Rig().position(), start) << "no pan while placing";
    Lift();

    const auto found =
        Platform::Engine::Current().System<Platform::UiSystem>().FindActiveElement("RunButton");
    // The centre is optional and is dereferenced below, so a missing button must end the test
    // here.
    ASSERT_TRUE(found.screenCenter);
    start = Rig().position();
    Drag(*found.screenCenter, {100, 0});
    EXPECT_EQ(Rig().position(), start) << "no pan from a button";
}

TEST_F(CameraMovementTest, AStepPastTheLimitsLeavesThatAxisAndMovesTheOther) {
    // The box's edge alone: the HUD's limit on a pan has its own test.
    PatchGameSettings(R"({"cameraMovementSpeed": 2.0, "panOverflow": 100})");
    Play();
    // Put the rig just inside the right edge of the fixture's limits box (6 wide, 8 deep), halfway along.
    Platform::BoxCollider& limits = *Level().LimitsCol();
    const glm::vec3 centre = limits.transform().position() + limits.center();
    glm::vec3 p = Rig().position();
    p.x = centre.x + limits.size().x / 2 - 0.01f;
    p.z = centre.z;
    Rig().SetPosition(p);
    // Dragging left and down moves the rig right (past the edge) and forward.
    Drag({300, 600}, {-100, -100});
    EXPECT_FLOAT_EQ(Rig().position().x, p.x);
    EXPECT_GT(Rig().position().z, p.z);
}

TEST_F(CameraMovementTest, ACompletedLevelFliesToTheFinishViewpointAndLightsTheFireworks) {
    Play();
    auto* finish = Level().gameObject().GetComponentInChildren<InteractableFinish>();
    ASSERT_NE(finish, nullptr);
    // The fireworks must be off beforehand, or finding them on after the flight would prove
    // nothing.
    ASSERT_FALSE(finish->Fireworks()->gameObject().activeSelf());
    Level().GetCameraMovement()->OnLevelComplete();
    // Read before any time passes: panning ends at the call itself, not when the flight arrives.
    EXPECT_FALSE(Level().GetCameraMovement()->IsInited());
    RunFor(1.1f);
    EXPECT_NEAR(glm::distance(Rig().position(), finish->CameraPos()->position()), 0.0f, 0.01f);
    EXPECT_TRUE(finish->Fireworks()->gameObject().activeSelf());
}

TEST_F(CameraMovementTest, WithoutAFinishPanningStopsAndNothingFlies) {
    Play();
    // Destroyed at once rather than later, so no finish exists when the level completes.
    Platform::DestroyImmediate(
        &Level().gameObject().GetComponentInChildren<InteractableFinish>()->gameObject());
    const glm::vec3 start = Rig().position();
    Level().GetCameraMovement()->OnLevelComplete();
    // As long as the wait in the flight test, so a flight that started by mistake would show in
    // the position.
    RunFor(1.1f);
    EXPECT_FALSE(Level().GetCameraMovement()->IsInited());
    EXPECT_EQ(Rig().position(), start);
}

// Every level of the list, played as shipped: the player can pan it both ways along both axes, and
// however far the finger goes, the rig stays inside the level's limits box.
// One test a level (labelled `levels`), so they run side by side.
class ShippedLevelCameraTest : public CameraMovementTest, public ::testing::WithParamInterface<std::string> {
protected:
    Platform::BoxCollider& Limits() const { return *Level().LimitsCol(); }
    // Compares the distance from the box's centre with half its size on x and z. Height is left
    // out because panning does not change it. The 1e-4 allows for float rounding at the very edge.
    void ExpectInsideLimits() const {
        const glm::vec3 centre = Limits().transform().position() + Limits().center();
        const glm::vec3 half = Limits().size() * 0.5f;
        const glm::vec3 p = Rig().position();
        EXPECT_LE(std::abs(p.x - centre.x), half.x + 1e-4f) << "x " << p.x;
        EXPECT_LE(std::abs(p.z - centre.z), half.z + 1e-4f) << "z " << p.z;
    }
};

TEST_P(ShippedLevelCameraTest, PansSidewaysAndForwardInsideItsLimits) {
    const std::string& name = GetParam();
    for (const PhoneShape& shape : kPhoneShapes) {
        SCOPED_TRACE(name + " at " + shape.name);
        PlayLevel(name, shape.width, shape.height);
        Tick(2);
        ExpectInsideLimits();
        const glm::vec2 middle(Platform::Screen::width() * 0.5f, Platform::Screen::height() * 0.5f);
        const struct {
            const char* what;
            glm::vec2 delta;
            int axis;  // 0 x, 2 z
            float sign;
        } drags[] = {{"drag right", {120, 0}, 0, -1},
                     {"drag left", {-120, 0}, 0, 1},
                     {"drag up", {0, 120}, 2, -1},
                     {"drag down", {0, -120}, 2, 1}};
        const glm::vec3 start = Rig().position();
        for (const auto& d : drags) {
            SCOPED_TRACE(d.what);
            Rig().SetPosition(start);
            Drag(middle, d.delta);
            EXPECT_GT((Rig().position()[d.axis] - start[d.axis]) * d.sign, 0.01f)
                << "the level follows the finger";
            // A long drag the same way ends at the edge of the box, not past it.
            for (int i = 0; i < 12; ++i) Drag(middle, d.delta * 3.0f);
            ExpectInsideLimits();
        }
        _engine.reset();
    }
}

// However far the finger drags, the level's floor goes no farther under the HUD than the set room; the
// recentre control shows once the view is off centre and flies it back.
TEST_F(ShippedLevelCameraTest, APanKeepsTheLevelClearOfTheHudAndTheRecentreControlBringsItBack) {
    for (const char* level : {"Level1", "Level14"}) {
        SCOPED_TRACE(level);
        PlayLevel(level);
        Tick(2);
        CameraMovement& movement = *Level().GetCameraMovement();
        Platform::GameObject& button = Level().gameObject().transform().Find("Hud/RecentreButton")->gameObject();
        const glm::vec3 framed = movement.transform().position();
        EXPECT_FALSE(button.activeSelf()) << "on the framed view";
        EXPECT_LE(movement.ContentOverflow(framed), 1e-4f);
        const glm::vec2 middle(Platform::Screen::width() * 0.5f, Platform::Screen::height() * 0.5f);
        for (const glm::vec2 delta : {glm::vec2(400, 0), glm::vec2(0, -400), glm::vec2(-400, 400)}) {
            for (int i = 0; i < 10; ++i) Drag(middle, delta);
            EXPECT_LE(movement.ContentOverflow(movement.transform().position()),
                      GameSettings::Instance()->PanOverflow() + 1e-3f);
        }
        Tick();
        ASSERT_TRUE(button.activeSelf()) << "off centre";
        movement.Recentre();
        RunFor(CameraMovement::kRecentreDuration + 0.1f);
        EXPECT_NEAR(glm::distance(movement.transform().position(), framed), 0.0f, 1e-3f);
        Tick();
        EXPECT_FALSE(button.activeSelf());
        _engine.reset();
    }
}

// The screen rects of the shown graphics under `root`.
void AddShownRects(Platform::GameObject& root, std::vector<std::pair<std::string, Platform::Rect>>& out) {
    for (auto* graphic : root.GetComponentsInChildren<Platform::Graphic>()) {
        if (!graphic->enabled()) continue;
        // Corners 0 and 2 lie diagonally opposite and serve as the rectangle's minimum and
        // maximum.
        const auto c = graphic->GetComponent<Platform::RectTransform>()->GetWorldCorners();
        out.emplace_back(graphic->gameObject().name(),
                         Platform::Rect::MinMax(glm::vec2(c[0]), glm::vec2(c[2])));
    }
}

// The level's spawners and its finish (pad, poles and banner), as the player must see them at the start.
std::vector<std::pair<std::string, glm::vec3>> KeyPoints(GameLevel& level) {
    std::vector<std::pair<std::string, glm::vec3>> out;
    for (auto* spawner : level.gameObject().GetComponentsInChildren<CharactersSpawner>())
        out.emplace_back("spawner", spawner->transform().position());
    for (auto* finish : level.gameObject().GetComponentsInChildren<InteractableFinish>()) {
        for (auto* r : finish->gameObject().GetComponentsInChildren<Platform::MeshRenderer>()) {
            const Platform::Mesh& mesh = r->sharedMesh();
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
                // The three bits of i choose low or high for x, y and z, so 0 to 7 visit all eight
                // corners. For i = 5, binary 101, the corner is high x, low y, high z.
                const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
                out.emplace_back("finish " + r->gameObject().name(),
                                 glm::vec3(r->MeshToWorld() * glm::vec4(corner, 1.0f)));
            }
        }
    }
    return out;
}

// At the start of every level, on every phone shape, the spawners and the finish are on screen, out of
// the safe areas and clear of everything the HUD shows over the planning and the run. A level started on
// one shape and then resized (a window, a turned tablet) is framed anew.
TEST_P(ShippedLevelCameraTest, StartsWithItsSpawnersAndFinishInTheFreePartOfTheScreen) {
    const std::string& name = GetParam();
    std::vector<PhoneShape> shapes(std::begin(kPhoneShapes), std::end(kPhoneShapes));
    shapes.push_back(kLandscapeShapes[0]);  // held sideways, under the landscape HUD
    for (const PhoneShape& shape : shapes)
        for (bool resized : {false, true}) {
            if (resized && shape.width > shape.height) continue;  // it started there
            SCOPED_TRACE(name + " at " + shape.name + (resized ? ", resized to it" : ""));
            if (resized) {
                PlayLevel(name, 1920, 1080);
                Tick(2);
                Platform::Screen::SetResolution(shape.width, shape.height);
            } else {
                PlayLevel(name, shape.width, shape.height);
            }
            Level().GetLevel()->StartLevel();
            Tick(40);  // the gameplay screen is in
            ExpectInsideLimits();
            const Platform::Camera& camera = *Level().GetCameraMovement()->Camera();
            std::vector<std::pair<std::string, glm::vec3>> pixels;
            for (const auto& [what, world] : KeyPoints(Level()))
                pixels.emplace_back(what, camera.WorldToScreenPoint(world));
            ASSERT_FALSE(pixels.empty());
            auto& engine = Platform::Engine::Current();
            std::vector<std::pair<std::string, Platform::Rect>> hud;
            AddShownRects(engine.FindFirstObjectOfType<UI::UIScreenGameplay>()->gameObject(), hud);
            AddShownRects(engine.FindFirstObjectOfType<UI::UIInteractables>()->gameObject(), hud);
            Level().StartRun();
            Tick(40);  // the progress bars are in
            AddShownRects(engine.FindFirstObjectOfType<UI::UICharactersStatus>()->gameObject(), hud);
            ASSERT_GE(hud.size(), 6u);
            const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
            for (const auto& [what, p] : pixels) {
                SCOPED_TRACE(what + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
                EXPECT_GT(p.z, 0.0f);
                EXPECT_GE(p.x, 0.0f);
                EXPECT_LE(p.x, w);
                EXPECT_GE(p.y, 0.03f * h);
                EXPECT_LE(p.y, 0.95f * h);
                for (const auto& [element, r] : hud)
                    EXPECT_FALSE(r.Contains(glm::vec2(p))) << "under " << element;
            }
            _engine.reset();
        }
}

// The whole finish on the screen, clear of the complete screen's card and buttons (laid out at rest), big
// enough to see the crowd dance there, seen at the viewpoint's angle.
void ExpectFinishInViewBesideTheCard(GameLevel& level, Platform::Transform& rig) {
    const glm::vec2 screen(static_cast<float>(Platform::Screen::width()),
                           static_cast<float>(Platform::Screen::height()));
    auto* finish = level.gameObject().GetComponentInChildren<InteractableFinish>();
    ASSERT_NE(finish, nullptr);
    Platform::Transform* complete = level.transform().Find("UILevelRoot/CompleteScreen");
    ASSERT_NE(complete, nullptr);
    const std::vector<Platform::Rect> card = CameraFraming::HudRects(complete->gameObject(), screen);
    ASSERT_GE(card.size(), 2u) << "the card and the next button";
    const Platform::Camera& camera = *level.GetCameraMovement()->Camera();
    int points = 0;
    glm::vec2 lo(screen), hi(0.0f);
    for (const auto& [what, world] : KeyPoints(level)) {
        if (what.rfind("finish", 0) != 0) continue;
        ++points;
        const glm::vec3 p = camera.WorldToScreenPoint(world);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
        SCOPED_TRACE(what + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_GT(p.z, 0.0f);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, screen.x);
        EXPECT_GE(p.y, 0.03f * screen.y);
        EXPECT_LE(p.y, 0.95f * screen.y);
        for (const Platform::Rect& r : card) EXPECT_FALSE(r.Contains(glm::vec2(p)));
    }
    EXPECT_GT(points, 8);
    EXPECT_GT(std::max((hi.x - lo.x) / screen.x, (hi.y - lo.y) / screen.y), 0.2f);
    EXPECT_LT(glm::distance(rig.eulerAngles(), finish->CameraPos()->eulerAngles()), 0.01f);
}

// Held sideways, the end screen's card stands beside the finish: the flight ends with the finish in view
// on every landscape shape. Upright it ends on the authored viewpoint.
TEST_P(ShippedLevelCameraTest, TheFlightToTheFinishEndsWithTheFinishInViewSidewaysToo) {
    const std::string& name = GetParam();
    std::vector<PhoneShape> shapes(std::begin(kLandscapeShapes), std::end(kLandscapeShapes));
    shapes.push_back(kPhoneShapes[0]);
    for (const PhoneShape& shape : shapes) {
        SCOPED_TRACE(name + " at " + shape.name);
        PlayLevel(name, shape.width, shape.height);
        Level().GetLevel()->StartLevel();
        Tick(40);
        Level().GetCameraMovement()->OnLevelComplete();
        RunFor(1.1f);
        const Platform::Transform& view = *Level().gameObject().GetComponentInChildren<InteractableFinish>()->CameraPos();
        if (shape.width < shape.height)
            EXPECT_NEAR(glm::distance(Rig().position(), view.position()), 0.0f, 0.01f);
        else
            ExpectFinishInViewBesideTheCard(Level(), Rig());
        _engine.reset();
    }
}

// A phone turned on the complete screen, even during the flight, keeps the finish in view; turned back, the
// rig returns to the viewpoint.
TEST_F(ShippedLevelCameraTest, TurnedOnTheCompleteScreenTheFinishStaysInView) {
    for (float turnAfter : {1.1f, 0.4f}) {
        SCOPED_TRACE("turned after " + std::to_string(turnAfter) + " s");
        PlayLevel("Level1", 1080, 1920);
        Level().GetLevel()->StartLevel();
        Tick(40);
        Level().GetCameraMovement()->OnLevelComplete();
        RunFor(turnAfter);
        Platform::Screen::SetResolution(1920, 1080);
        RunFor(1.1f);
        ExpectFinishInViewBesideTheCard(Level(), Rig());
        Platform::Screen::SetResolution(1080, 1920);
        RunFor(0.5f);
        const Platform::Transform& view = *Level().gameObject().GetComponentInChildren<InteractableFinish>()->CameraPos();
        EXPECT_NEAR(glm::distance(Rig().position(), view.position()), 0.0f, 0.01f);
        _engine.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelCameraTest,
                         ::testing::ValuesIn(LevelRunFixture::ShippedLevelsIn(WALKERS_ASSETS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace Walkers::Test
