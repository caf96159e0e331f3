/*
 * Checks how the camera is fitted to the part of the screen that the HUD leaves free. The first
 * tests call CameraFraming on plain numbers: HUD rects give a free rect, and a band in device
 * coordinates with a set of points gives an eye position, which is checked by projecting the
 * points back. The last test plays a level in several screen shapes and compares the rest rects
 * with the live layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "level_run/CameraFraming.h"
#include "level_run/LevelRunFixture.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "progression/Level.h"
#include "ui/ScreenRules.h"
#include "ui/UIScreenGameplay.h"

namespace Walkers::Test {
namespace {

using Hypercasual::Template::GameplaySystem::CameraFraming;
using Platform::Rect;

TEST(CameraFramingTest, TheFreePartIsWhatTheTopAndBottomRowsAndTheSafeAreasLeave) {
    const glm::vec2 screen(1000, 2000);
    const struct {
        const char* what;
        std::vector<Rect> hud;
        Rect expected;
    } cases[] = {
        {"no HUD: the safe areas", {}, {0, 60, 1000, 1840}},
        {"a caption and a button", {{100, 1500, 800, 200}, {300, 100, 400, 300}}, {0, 400, 1000, 1100}},
        {"the lowest of the top row and the highest of the bottom row",
         {{0, 1700, 300, 100}, {600, 1600, 300, 200}, {0, 200, 100, 100}, {800, 100, 200, 500}},
         {0, 600, 1000, 1000}},
        {"a row inside the safe area changes nothing", {{0, 1950, 1000, 50}}, {0, 60, 1000, 1840}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CameraFraming::FreeRect(screen, c.hud), c.expected);
    }
}

TEST(CameraFramingTest, BesideTheWorldATallRectBoundsItsSideAndTheRestOnlyTheColumnsLeftFree) {
    const glm::vec2 screen(2000, 1000);
    const struct {
        const char* what;
        std::vector<Rect> hud;
        Rect expected;
    } cases[] = {
        {"no HUD: the safe areas", {}, {0, 30, 2000, 920}},
        {"a card on the left, its contents inside it, a button at the bottom right",
         {{20, 100, 960, 800}, {60, 700, 880, 120}, {60, 200, 880, 60}, {1200, 80, 600, 180}},
         {980, 260, 1020, 690}},
        {"a card on the right and a row on top", {{1200, 100, 700, 800}, {0, 900, 2000, 60}}, {0, 30, 1200, 870}},
        {"short rects only: as FreeRect", {{100, 800, 800, 100}, {300, 50, 400, 150}},
         CameraFraming::FreeRect(screen, {{100, 800, 800, 100}, {300, 50, 400, 150}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CameraFraming::FreeRectBeside(screen, c.hud), c.expected);
    }
}

// Where a point lands in normalised device coordinates of a camera at `eye`.
glm::vec2 Ndc(const CameraFraming::View& v, const glm::vec3& eye, const glm::vec3& p) {
    const glm::vec3 d = p - eye;
    const float tanV = std::tan(glm::radians(v.fieldOfView) * 0.5f);
    const float z = glm::dot(d, v.forward);
    // The vertical field of view sets the scale, and the width is that times the aspect. With a
    // field of view of 90 degrees, a point 2 ahead and 1 up lands at y = 0.5. The point has to be
    // in front of the eye, since the depth is the divisor.
    return {glm::dot(d, v.right) / (z * tanV * v.aspect), glm::dot(d, v.up) / (z * tanV)};
}

TEST(CameraFramingTest, ThePointsFillTheFreePartAlongTheTighterDirectionAndAreCentredAlongTheOther) {
    // A three-quarter view down onto an L of floor, like the levels'.
    const float pitch = glm::radians(55.0f);
    CameraFraming::View view;
    // The three axes must be unit length and at right angles, because Ndc() reads depth and
    // offsets straight from dot products with them.
    view.forward = {0, -std::sin(pitch), std::cos(pitch)};
    view.up = {0, std::cos(pitch), std::sin(pitch)};
    view.right = {1, 0, 0};
    view.fieldOfView = 58;
    std::vector<glm::vec3> points;
    // Four corners of a strip 3 wide and 15 long. The raised point added after them sticks out to
    // x = 6 and makes the set lopsided, so centring the origin would not pass.
    for (float x : {-1.5f, 1.5f})
        for (float z : {-2.0f, 13.0f}) points.push_back({x, 0, z});
    points.push_back({6, 1.5f, 12});
    const struct {
        const char* what;
        float aspect;
        // The band as left, bottom, right, top, each from -1 to 1.
        glm::vec4 ndc;
    } cases[] = {{"9:16, a band above the middle", 9.0f / 16, {-0.9f, -0.4f, 0.9f, 0.6f}},
                 {"9:19.5, the whole screen", 9.0f / 19.5f, {-1, -1, 1, 1}},
                 {"3:4, a narrow band", 0.75f, {-1, -0.3f, 1, 0.5f}},
                 {"landscape", 16.0f / 9, {-1, -1, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fit() and Ndc() both read the aspect from the view, so it has to be set before either is
        // called.
        view.aspect = c.aspect;
        const glm::vec3 eye = CameraFraming::Fit(view, c.ndc, points, glm::vec3(0));
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& p : points) {
            const glm::vec2 n = Ndc(view, eye, p);
            lo = glm::min(lo, n);
            hi = glm::max(hi, n);
        }
        EXPECT_GE(lo.x, c.ndc.x - 1e-3f);
        EXPECT_GE(lo.y, c.ndc.y - 1e-3f);
        EXPECT_LE(hi.x, c.ndc.z + 1e-3f);
        EXPECT_LE(hi.y, c.ndc.w + 1e-3f);
        // Any nearer and something would leave the band: one direction is filled edge to edge...
        const bool fillsX = std::abs(lo.x - c.ndc.x) < 1e-3f && std::abs(hi.x - c.ndc.z) < 1e-3f;
        const bool fillsY = std::abs(lo.y - c.ndc.y) < 1e-3f && std::abs(hi.y - c.ndc.w) < 1e-3f;
        EXPECT_TRUE(fillsX || fillsY) << lo.x << " " << lo.y << " " << hi.x << " " << hi.y;
        // ...and the other has its room shared out evenly.
        if (fillsY) {
            EXPECT_NEAR(lo.x - c.ndc.x, c.ndc.z - hi.x, 1e-3f);
        }
        if (fillsX) {
            EXPECT_NEAR(lo.y - c.ndc.y, c.ndc.w - hi.y, 1e-3f);
        }
    }
    // With no points, or with a band of no height, there is nothing to compute and the last
    // argument comes back unchanged.
    EXPECT_EQ(CameraFraming::Fit(view, {-1, -1, 1, 1}, {}, glm::vec3(7)), glm::vec3(7)) << "nothing to frame";
    EXPECT_EQ(CameraFraming::Fit(view, {-1, 0.5f, 1, 0.5f}, points, glm::vec3(7)), glm::vec3(7))
        << "no room to frame in";
}

class CameraFramingLevelTest : public LevelRunFixture {};

// The rest layout that the framing reads agrees with the live layout of the shown gameplay screen.
TEST_F(CameraFramingLevelTest, RestRectsAreTheLaidOutRectsOfTheShownHud) {
    std::vector<PhoneShape> shapes(std::begin(kPhoneShapes), std::end(kPhoneShapes));
    shapes.push_back(kLandscapeShapes[0]);  // held sideways, the landscape placements
    for (const PhoneShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        PlayLevel("Level1", shape.width, shape.height);
        Level().GetLevel()->StartLevel();
        Tick(40);
        auto* screen =
            Platform::Engine::Current().FindFirstObjectOfType<Hypercasual::Template::UI::UIScreenGameplay>();
        ASSERT_NE(screen, nullptr);
        const glm::vec2 size(static_cast<float>(shape.width), static_cast<float>(shape.height));
        // Counts the compared graphics, so that a HUD without any cannot pass by never entering
        // the loop.
        int checked = 0;
        for (auto* graphic : screen->gameObject().GetComponentsInChildren<Platform::Graphic>()) {
            SCOPED_TRACE(graphic->gameObject().name());
            const auto c = graphic->GetComponent<Platform::RectTransform>()->GetWorldCorners();
            const auto rest = CameraFraming::RestScreenRect(graphic->gameObject(), size);
            // Has to stop the test on failure, since the lines below read the optional's value.
            ASSERT_TRUE(rest);
            // Corner 0 is the lower left and corner 2 the upper right, so these two are enough for
            // all four edges. Half a pixel is allowed for rounding.
            EXPECT_NEAR(rest->xMin(), c[0].x, 0.5f);
            EXPECT_NEAR(rest->yMin(), c[0].y, 0.5f);
            EXPECT_NEAR(rest->xMax(), c[2].x, 0.5f);
            EXPECT_NEAR(rest->yMax(), c[2].y, 0.5f);
            ++checked;
        }
        EXPECT_GE(checked, 3);
        // Drops the engine of this shape, so the next level starts afresh at its own screen size.
        // Nothing found in the old scene may be used after this.
        _engine.reset();
    }
}

}  // namespace
}  // namespace Walkers::Test
