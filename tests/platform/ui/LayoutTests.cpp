/*
 * Checks UI layout from the bare arithmetic up to whole canvases. The first tests call the static
 * functions for placing a rect and for the canvas scale with plain numbers, so no engine is
 * needed. The LayoutTest cases build a canvas from JSON, run a layout pass and read corners back
 * from the RectTransforms. Screen canvases are expected in pixels from the bottom left, a world
 * canvas in world units. Tests that change the screen or a transform have to lay out again before
 * they read, or they would compare stale corners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/data/DataError.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFixture.h"

namespace {

using Platform::Canvas;
using Platform::Rect;
using Platform::RectTransform;
using Platform::ScreenMatchMode;
using UiTest::Node;
using UiTest::ScreenCanvas;

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// Compares field by field within a thousandth, since scaled layouts don't land on exact floats.
// Each message prints the whole rect, so one wrong number can be seen in its context.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << Describe(actual);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << Describe(actual);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << Describe(actual);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << Describe(actual);
}

// The size is the anchors' span of the parent plus sizeDelta. The pivot lands at its own fraction
// between the two anchors, moved by the position. The local rect is measured from that pivot, so
// its corner is minus pivot times size.
TEST(RectTransformPlace, AnchorsPivotSizeAndPosition) {
    // A 1080x1920 parent with its pivot in the middle, as a reference-sized screen canvas.
    const Rect parent{-540, -960, 1080, 1920};
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect local;
        glm::vec2 pivotInParent;
    };
    // Traced for the top-right case: both anchors sit at the parent's corner (540, 960), so the
    // span is zero and the size is the delta, 100x50. The position moves the pivot to (530, 950).
    // With pivot (1, 1) the local rect starts at (-100, -50). For the stretched case the span is
    // the full 1080x1920, and a delta of -40 leaves 1040x1880, a margin of 20 on each side.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {-100, -50, 200, 100},
         {0, 0}},
        {"stretched with a 20 margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -40},
         {0, 0},
         {-520, -940, 1040, 1880},
         {0, 0}},
        {"bottom-left corner, pivot there",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {0, 0, 100, 50},
         {-530, -940}},
        {"top-right corner, inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -10},
         {-100, -50, 100, 50},
         {530, 950}},
        {"bottom bar across the width",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 200},
         {0, 0},
         {-540, 0, 1080, 200},
         {0, -960}},
        {"right half, pivot left",
         {0.5f, 0},
         {1, 1},
         {0, 0.5f},
         {0, 0},
         {0, 0},
         {0, -960, 540, 1920},
         {0, 0}},
        {"moved off its anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0},
         {300, 132},
         {0, -600},
         {-150, 0, 300, 132},
         {0, -600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p =
            RectTransform::Place(parent, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.position);
        ExpectRect(p.local, c.local);
        EXPECT_NEAR(p.pivotInParent.x, c.pivotInParent.x, 1e-3f);
        EXPECT_NEAR(p.pivotInParent.y, c.pivotInParent.y, 1e-3f);
    }
}

// Expand takes the smaller of the two ratios of screen to reference, so neither direction of the
// reference is cut off. Matching uses the width ratio at 0 and the height ratio at 1.
TEST(CanvasScale, ExpandKeepsTheReferenceRectOnEveryPhoneShape) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        float expand, matchWidth, matchHeight;
    };
    // On the tablet the ratios are 1536/1080, about 1.42, and 2048/1920, about 1.07, so Expand
    // picks the height's. On the tall phone they are 1 and about 1.22, and the width's wins.
    const Case cases[] = {
        {"9:16 at reference", {1080, 1920}, 1.0f, 1.0f, 1.0f},
        {"9:16 small", {540, 960}, 0.5f, 0.5f, 0.5f},
        {"9:19.5 tall phone", {1080, 2340}, 1.0f, 1.0f, 2340.0f / 1920.0f},
        {"9:19.5 high density", {1440, 3120}, 1440.0f / 1080.0f, 1440.0f / 1080.0f, 3120.0f / 1920.0f},
        {"3:4 tablet", {1536, 2048}, 2048.0f / 1920.0f, 1536.0f / 1080.0f, 2048.0f / 1920.0f},
    };
    const glm::vec2 reference = Canvas::kReferenceResolution;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float expand = Canvas::ScaleFactorFor(c.screen, reference, ScreenMatchMode::Expand, 0);
        EXPECT_NEAR(expand, c.expand, 1e-4f);
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, reference, ScreenMatchMode::MatchWidthOrHeight, 0),
                    c.matchWidth, 1e-4f);
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, reference, ScreenMatchMode::MatchWidthOrHeight, 1),
                    c.matchHeight, 1e-4f);
        // Expand: the canvas in reference units holds the whole 1080x1920 rect, tight in one direction.
        const glm::vec2 canvas = c.screen / expand;
        EXPECT_GE(canvas.x, reference.x - 0.01f);
        EXPECT_GE(canvas.y, reference.y - 0.01f);
        // Without this check a scale that is too small would still pass the two above, because it
        // only makes the canvas larger.
        EXPECT_TRUE(std::abs(canvas.x - reference.x) < 0.01f || std::abs(canvas.y - reference.y) < 0.01f);
    }
    // Held sideways, Expand matches the reference turned: the same scale as the same screen upright, so a
    // unit is as big on a phone either way round, and the canvas holds 1920x1080, tight in one direction.
    const glm::vec2 sideways[] = {{1920, 1080}, {960, 540}, {2340, 1080}, {2048, 1536}, {3120, 1440}};
    for (const glm::vec2& screen : sideways) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        const float expand = Canvas::ScaleFactorFor(screen, reference, ScreenMatchMode::Expand, 0);
        // Swapping the sides gives the same screen upright, so the sideways scale is held against
        // the function's own portrait answer and not only against numbers in a table.
        const glm::vec2 upright(screen.y, screen.x);
        EXPECT_NEAR(expand, Canvas::ScaleFactorFor(upright, reference, ScreenMatchMode::Expand, 0), 1e-5f);
        const glm::vec2 canvas = screen / expand;
        EXPECT_GE(canvas.x, 1920 - 0.01f);
        EXPECT_GE(canvas.y, 1080 - 0.01f);
        EXPECT_TRUE(std::abs(canvas.x - 1920) < 0.01f || std::abs(canvas.y - 1080) < 0.01f);
    }
    // Matching the width on a tablet would leave only 1440 of the 1920 reference units of height.
    EXPECT_NEAR(
        2048.0f / Canvas::ScaleFactorFor({1536, 2048}, reference, ScreenMatchMode::MatchWidthOrHeight, 0),
        1440.0f, 0.01f);
    // Halfway between matching 2x and 0.5x is 1x: blended in log space.
    EXPECT_NEAR(Canvas::ScaleFactorFor({2160, 960}, reference, ScreenMatchMode::MatchWidthOrHeight, 0.5f),
                1.0f, 1e-4f);
}

// Adds nothing to the fixture; it only gives these tests their suite name.
class LayoutTest : public UiTest::UiFixture {};

// The tree is built once and then laid out for one screen size after another, so the results must
// follow from the anchors and can't depend on the size the canvas was built at. The label is
// placed inside the button, which shows that a child uses its parent's rect and not the screen's.
TEST_F(LayoutTest, NestedElementsLandWhereTheirAnchorsSayOnEveryScreen) {
    // A title at the top, a button at the bottom centre and its label inset inside it.
    Build(ScreenCanvas(
        Node("Title", R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-80, 160],
                          "anchoredPosition": [0, -100])") +
        "," +
        Node("Play",
             R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "sizeDelta": [600, 180],
                         "anchoredPosition": [0, 200])",
             "", Node("Label", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40])"))));
    // Paths start below the first object, the canvas root, so that root's own name is left out.
    // The path must name an existing object.
    auto find = [&](const char* path) {
        return engine()
            .AllGameObjects()[0]
            ->transform()
            .Find(path)
            ->gameObject()
            .GetComponent<RectTransform>();
    };
    struct Case {
        const char* name;
        int width, height;
        // Expected in screen pixels, bottom left origin.
        Rect title, play, label;
    };
    // In the first row the title is 1080 - 80 = 1000 wide and so starts at 40. Its top is 100
    // below the screen's, at 1820, and its bottom at 1820 - 160 = 1660. The button's left edge is
    // 540 - 300 = 240, and the label loses 20 on each side of it. The second row has scale 0.5, so
    // each number is halved.
    const Case cases[] = {
        {"1080x1920", 1080, 1920, {40, 1660, 1000, 160}, {240, 200, 600, 180}, {260, 220, 560, 140}},
        {"540x960", 540, 960, {20, 830, 500, 80}, {120, 100, 300, 90}, {130, 110, 280, 70}},
        // Taller: same scale, the title follows the top edge.
        {"1080x2340", 1080, 2340, {40, 2080, 1000, 160}, {240, 200, 600, 180}, {260, 220, 560, 140}},
        // Wider: scaled by height (2048/1920), the canvas is 1440 units wide; the button stays centred.
        {"1536x2048",
         1536,
         2048,
         {40 * 2048.0f / 1920, 2048 - 260 * 2048.0f / 1920, 1360 * 2048.0f / 1920, 160 * 2048.0f / 1920},
         {768 - 300 * 2048.0f / 1920, 200 * 2048.0f / 1920, 600 * 2048.0f / 1920, 180 * 2048.0f / 1920},
         {768 - 280 * 2048.0f / 1920, 220 * 2048.0f / 1920, 560 * 2048.0f / 1920, 140 * 2048.0f / 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size has to be set before the layout pass, so that the corners read below belong to
        // this case and not to the previous one.
        SetScreen(c.width, c.height);
        ui().UpdateLayout();
        // Corner 0 is the bottom left and corner 2 the top right, so the two span the whole rect
        // as long as the element isn't turned. The depth is dropped.
        auto screenRect = [](RectTransform* rt) {
            const auto corners = rt->GetWorldCorners();
            return Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
        };
        ExpectRect(screenRect(find("Title")), c.title);
        ExpectRect(screenRect(find("Play")), c.play);
        ExpectRect(screenRect(find("Play/Label")), c.label);
        // Nothing leaves the screen.
        for (const char* path : {"Title", "Play", "Play/Label"}) {
            const Rect r = screenRect(find(path));
            EXPECT_TRUE(r.xMin() >= -0.01f && r.yMin() >= -0.01f && r.xMax() <= c.width + 0.01f &&
                        r.yMax() <= c.height + 0.01f)
                << path << " " << Describe(r);
        }
    }
}

// Held sideways, the canvas is the reference turned and an element takes its landscape values, each
// over its portrait one; a value left out stays the portrait one.
TEST_F(LayoutTest, AScreenHeldSidewaysPlacesElementsByTheirLandscapeValues) {
    // The landscape block has no sizeDelta, so the button must stay 600x180 when the screen is
    // turned. The title has no such block at all and keeps its portrait values on either shape.
    const std::string play = R"("anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
        "sizeDelta": [600, 180], "anchoredPosition": [0, 200],
        "landscape": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                      "anchoredPosition": [-40, 48]})";
    const std::string title = R"("anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
        "sizeDelta": [800, 120], "anchoredPosition": [0, -100])";
    Build(ScreenCanvas(Node("Play", play) + "," + Node("Title", title)));
    struct Case {
        const char* name;
        int width, height;
        Rect play, title;  // screen pixels
    };
    // At 2048x1536 the canvas is 1920x1440 units. The button's left edge is 40 + 600 = 640 units
    // from the right side, and the title's bottom is 100 + 120 = 220 units below the top.
    constexpr float k = 2048.0f / 1920;  // the tablet's scale
    // At 1920x1080 the scale is 1. The button's right edge is 1920 - 40 = 1880, so its left is
    // 1280, and its bottom is the landscape 48 instead of 200. The title stays centred at 960 -
    // 400 = 560.
    const Case cases[] = {
        {"upright", 1080, 1920, {240, 200, 600, 180}, {140, 1700, 800, 120}},
        {"16:9 sideways", 1920, 1080, {1280, 48, 600, 180}, {560, 860, 800, 120}},
        {"16:9 sideways, small", 960, 540, {640, 24, 300, 90}, {280, 430, 400, 60}},
        // As wide a canvas as the turned reference, taller; the scale is the tablet's upright one.
        {"4:3 sideways", 2048, 1536, {2048 - 640 * k, 48 * k, 600 * k, 180 * k},
         {1024 - 400 * k, 1536 - 220 * k, 800 * k, 120 * k}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.width, c.height);
        ui().UpdateLayout();
        auto screenRect = [](const char* name) {
            const auto corners = UiTest::FindObject(name)->GetComponent<RectTransform>()->GetWorldCorners();
            return Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
        };
        ExpectRect(screenRect("Play"), c.play);
        ExpectRect(screenRect("Title"), c.title);
    }
    // A bad landscape value is an error naming it.
    try {
        // The pivot needs two numbers and gets one, so building must throw.
        Build(ScreenCanvas(Node("Bad", R"("landscape": {"pivot": [1]})")), "templates/Bad.json");
        // Reached only when the bad template loads without an error, which would otherwise let the
        // test pass unnoticed.
        ADD_FAILURE() << "read";
    } catch (const Platform::DataError& e) {
        // The path must include the enclosing block, since a bare "pivot" could also mean the
        // portrait value.
        EXPECT_NE(e.jsonPath().find("landscape/pivot"), std::string::npos) << e.what();
    }
}

// The screen is at the reference size, so the scale is 1 and most results are whole numbers that
// can be compared exactly.
TEST_F(LayoutTest, TransformMovesTurnsAndScalesAnElementAboutItsPivot) {
    Build(ScreenCanvas(Node("Box", R"("sizeDelta": [200, 100], "pivot": [0, 0])")));
    // Object 0 is the canvas and object 1 its only child, the box.
    RectTransform* box = engine().AllGameObjects()[1]->GetComponent<RectTransform>();
    Platform::Transform& t = box->transform();
    // Lays out again on each call, so that a change made to the transform just before shows in the
    // corners.
    auto corners = [&] {
        ui().UpdateLayout();
        return box->GetWorldCorners();
    };
    // Pivot at the bottom-left corner, sitting on the screen's centre (540, 960).
    EXPECT_EQ(corners()[2], glm::vec3(740, 1060, 0));
    // The pivot corner must stay put while the far corner moves to 540 + 200 * 2 = 940 and 960 +
    // 100 * 0.5 = 1010.
    t.SetLocalScale({2, 0.5f, 1});
    EXPECT_EQ(corners()[0], glm::vec3(540, 960, 0));
    EXPECT_EQ(corners()[2], glm::vec3(940, 1010, 0));
    // The scale is put back first, so that the turn is measured alone.
    t.SetLocalScale({1, 1, 1});
    t.SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: the box's right edge points up
    const auto turned = corners();
    // Corner 3 is the bottom right. A quarter turn about (540, 960) carries it from (740, 960) to
    // (540, 1160). A tolerance is used here because the rotation doesn't give exact zeros.
    EXPECT_NEAR(turned[3].x, 540, 1e-3f);
    EXPECT_NEAR(turned[3].y, 1160, 1e-3f);
    t.SetLocalEulerAngles({0, 0, 0});
    // The local position counts from the anchor at the centre of the canvas: 540 - 40 = 500 and
    // 960 + 30 = 990.
    t.SetLocalPosition({-40, 30, 0});
    EXPECT_EQ(corners()[0], glm::vec3(500, 990, 0));
    // The world position is the pivot's, which for this box is also its bottom-left corner.
    EXPECT_EQ(box->WorldPosition(), glm::vec3(500, 990, 0));
}

// The group has no RectTransform, yet the element inside must still find a parent rect of
// 1080x1920. Less 100 each way that leaves 980x1820, and measured from a centred pivot the rect
// starts at (-490, -910).
TEST_F(LayoutTest, ObjectsWithoutARectTransformFillTheirParent) {
    Build(ScreenCanvas(
        R"({"name": "Group", "children": [)" +
        Node("Inner", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100])") + "]}"));
    RectTransform* inner = engine()
                               .AllGameObjects()[0]
                               ->transform()
                               .Find("Group/Inner")
                               ->gameObject()
                               .GetComponent<RectTransform>();
    ExpectRect(inner->rect(), {-490, -910, 980, 1820});
}

// The sign is 200x100 units at 0.01, so 2x1 in the world, centred on (1, 2): x runs from 0 to 2
// and y from 1.5 to 2.5. The child covers the left half and ends at x = 1, at the sign's depth of
// 5.
TEST_F(LayoutTest, WorldCanvasCornersFollowItsTransform) {
    Build(R"({"name": "Sign", "position": [1, 2, 5], "scale": [0.01, 0.01, 0.01], "components": [
               {"type": "Canvas", "renderMode": "WorldSpace"},
               {"type": "RectTransform", "sizeDelta": [200, 100]}],
             "children": [)" +
          Node("Half", R"("anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0])") + "]}");
    RectTransform* half = engine().AllGameObjects()[1]->GetComponent<RectTransform>();
    const auto corners = half->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(corners[0].y, 1.5f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(corners[2].y, 2.5f, 1e-5f);
    EXPECT_NEAR(corners[2].z, 5.0f, 1e-5f);
}

// The world canvas comes first even though its order, 9, is higher than both screen canvases';
// those follow by order, -1 before 5. The nested canvas isn't a root, so its 100 counts for
// nothing here, and the disabled and the inactive ones drop out.
TEST_F(LayoutTest, OnlyEnabledCanvasesOnActiveObjectsAreLaidOutInSortingOrder) {
    Build(R"({"name": "Root", "children": [
        {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 5}]},
        {"name": "Bottom", "components": [{"type": "Canvas", "sortingOrder": -1}]},
        {"name": "Off", "components": [{"type": "Canvas", "enabled": false}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Canvas"}]},
        {"name": "World", "components": [{"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 9}],
         "children": [{"name": "Nested", "components": [{"type": "Canvas", "sortingOrder": 100}]}]}
    ]})");
    ui().UpdateLayout();
    // Names are collected instead of pointers, so that a failure prints a readable order.
    std::vector<std::string> names;
    for (Canvas* c : ui().RootCanvases()) names.push_back(c->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"World", "Bottom", "Top"}));
}

}  // namespace
