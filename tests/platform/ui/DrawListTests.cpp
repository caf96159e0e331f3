/*
 * Builds small UI scenes from JSON, collects their draw lists and compares vertices, texture
 * coordinates, indices and commands with values worked out by hand. A scene goes through Build,
 * then Draw gathers one UiCanvasDraw per canvas that has something to show, each with shared
 * vertex and index arrays and commands that cover index ranges. Screen canvases give pixels with y
 * upwards from the bottom, whereas world canvases keep their own units and add a matrix. The last
 * test rasterizes the lists and counts dark pixels, so text is also judged as a picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/data/AssetDatabase.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiRaster.h"

namespace {

using Platform::UiCanvasDraw;
using Platform::UiShading;
using UiTest::FindObject;
using UiTest::Node;
using UiTest::ScreenCanvas;

// Each test gets the same bordered sprite and a 540x960 screen from SetUp; a test that changes the
// screen or restarts has to allow for that itself.
class DrawListTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        // The base goes first, since the steps below write into _assets and set the screen.
        UiFixture::SetUp();
        // A 40x20 picture with a 5/4/6/3 border.
        UiTest::WritePng(_assets / "ui/box.png", 40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 255));
        // The first two numbers are the left and bottom borders: the sliced cases expect a corner
        // 5 units wide and 4 high.
        WriteAsset("ui/box.png.json", R"({"border": [5, 4, 6, 3]})");
        // At this size 400 canvas units span 200 pixels, so expected pixel sizes are half the
        // units in the JSON.
        SetScreen(540, 960);  // canvas units are two pixels
    }
    // Reads the screen size on each call and runs no frame, so a change of size or of an enabled
    // flag must show in the very next list.
    std::vector<UiCanvasDraw> Draw() {
        std::vector<UiCanvasDraw> out;
        ui().CollectUiDraws(Platform::Screen::width(), Platform::Screen::height(), out);
        return out;
    }
    // The quad's corners as [min, max] in pixels.
    static std::pair<glm::vec2, glm::vec2> Bounds(const UiCanvasDraw& d, std::size_t firstVertex,
                                                  std::size_t count) {
        // Starts inside out, so the first vertex sets both corners. A count of zero would return
        // that inverted box.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (std::size_t i = firstVertex; i < firstVertex + count; ++i) {
            lo = glm::min(lo, d.vertices[i].position);
            hi = glm::max(hi, d.vertices[i].position);
        }
        return {lo, hi};
    }
};

TEST_F(DrawListTest, SimpleImageIsOneQuadWhereItsRectIs) {
    // 400x200 units at the bottom-left corner, 100 units in: pixels 50..250 x 50..150.
    Build(ScreenCanvas(Node("Box", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                      "sizeDelta": [400, 200], "anchoredPosition": [100, 100])",
                            R"({"type": "Image", "sprite": "ui/box.png", "color": [1, 0.5, 0.25, 0.8]})")));
    const auto draws = Draw();
    // ASSERT rather than EXPECT, because the next line takes the first element.
    ASSERT_EQ(draws.size(), 1u);
    const UiCanvasDraw& d = draws[0];
    EXPECT_FALSE(d.worldSpace);
    ASSERT_EQ(d.commands.size(), 1u);
    // Compares addresses: loading the same path again must yield the sprite already in use, not a
    // second copy.
    EXPECT_EQ(d.commands[0].texture, &engine().assets().Load<Platform::Sprite>("ui/box.png")->texture());
    EXPECT_EQ(d.commands[0].shading, UiShading::Sprite);
    EXPECT_EQ(d.commands[0].indexCount, 6u);
    ASSERT_EQ(d.vertices.size(), 4u);
    // Bottom left, top left, top right, bottom right; v runs down the picture.
    const glm::vec2 positions[] = {{50, 50}, {50, 150}, {250, 150}, {250, 50}};
    // The picture's top row is v = 0 while screen y grows upwards, so the bottom corners carry v =
    // 1.
    const glm::vec2 uvs[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.vertices[i].position, positions[i]);
        EXPECT_EQ(d.vertices[i].uv, uvs[i]);
        EXPECT_EQ(d.vertices[i].color, glm::vec4(1, 0.5f, 0.25f, 0.8f));
    }
    // Two triangles over the quad, turning the same way.
    EXPECT_EQ(d.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(DrawListTest, SlicedImageKeepsItsBordersAndFilledImagesShowAPart) {
    struct Case {
        const char* name;
        std::string fields;
        std::size_t quads;
        // Bounds of the first quad, in pixels, and its texture coordinates' range.
        glm::vec2 min, max, uvMin, uvMax;
    };
    // The image: 400x200 units from (100, 100): pixels 50..250 x 50..150.
    const Case cases[] = {
        {"sliced: the bottom-left corner is the border, in canvas units",
         R"("imageType": "Sliced")",
         9,
         {50, 50},
         {52.5f, 52},
         {0, 0.8f},
         {5 / 40.0f, 1}},
        {"sliced without its middle",
         R"("imageType": "Sliced", "fillCenter": false)",
         8,
         {50, 50},
         {52.5f, 52},
         {0, 0.8f},
         {5 / 40.0f, 1}},
        {"a quarter from the left",
         R"("imageType": "Filled", "fillAmount": 0.25)",
         1,
         {50, 50},
         {100, 150},
         {0, 0},
         {0.25f, 1}},
        {"a quarter from the right",
         R"("imageType": "Filled", "fillAmount": 0.25, "fillOrigin": 1)",
         1,
         {200, 50},
         {250, 150},
         {0.75f, 0},
         {1, 1}},
        {"the top half",
         R"("imageType": "Filled", "fillMethod": "Vertical", "fillAmount": 0.5, "fillOrigin": 1)",
         1,
         {50, 100},
         {250, 150},
         {0, 0},
         {1, 0.5f}},
        {"empty", R"("imageType": "Filled", "fillAmount": 0)", 0, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh set-up, so the image of the previous case cannot add
        // quads. The screen size is then set again before building.
        Restart();
        SetScreen(540, 960);
        Build(ScreenCanvas(Node("Box", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                          "sizeDelta": [400, 200], "anchoredPosition": [100, 100])",
                                R"({"type": "Image", "sprite": "ui/box.png", )" + c.fields + "}")));
        const auto draws = Draw();
        // Nothing to fill means no draw at all, not a draw with zero quads, so the checks below
        // would have nothing to index.
        if (c.quads == 0) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        // Quads share no vertices even where they touch: nine quads are 36 vertices and 54
        // indices.
        EXPECT_EQ(draws[0].vertices.size(), c.quads * 4);
        EXPECT_EQ(draws[0].commands.at(0).indexCount, c.quads * 6);
        // Only the first quad is measured. For a sliced image that is the bottom-left corner, so
        // emitting the pieces in another order breaks these numbers.
        const auto [lo, hi] = Bounds(draws[0], 0, 4);
        EXPECT_NEAR(lo.x, c.min.x, 1e-3f);
        EXPECT_NEAR(lo.y, c.min.y, 1e-3f);
        EXPECT_NEAR(hi.x, c.max.x, 1e-3f);
        EXPECT_NEAR(hi.y, c.max.y, 1e-3f);
        // Same inside-out start as in Bounds, which looks at positions only.
        glm::vec2 uvLo(1e9f), uvHi(-1e9f);
        for (int i = 0; i < 4; ++i) {
            uvLo = glm::min(uvLo, draws[0].vertices[i].uv);
            uvHi = glm::max(uvHi, draws[0].vertices[i].uv);
        }
        EXPECT_NEAR(uvLo.x, c.uvMin.x, 1e-5f);
        EXPECT_NEAR(uvLo.y, c.uvMin.y, 1e-5f);
        EXPECT_NEAR(uvHi.x, c.uvMax.x, 1e-5f);
        EXPECT_NEAR(uvHi.y, c.uvMax.y, 1e-5f);
    }
}

TEST_F(DrawListTest, RadialFillFansFromTheMiddle) {
    // The node names no anchors and lands in the middle of the screen, (270, 480). Its 200 units
    // are 100 pixels, so the edges lie 50 pixels from there. fillOrigin 2 starts the sweep at the
    // top.
    Build(ScreenCanvas(
        Node("Dial", R"("sizeDelta": [200, 200])",
             R"({"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
                                "fillAmount": 0.25})")));
    const auto draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    // Clockwise from the top, a quarter: the middle, the top's middle, the top-right corner, the right's
    // middle.
    const std::vector<glm::vec2> expected = {{270, 480}, {270, 530}, {320, 530}, {320, 480}};
    ASSERT_EQ(draws[0].vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(draws[0].vertices[i].position.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(draws[0].vertices[i].position.y, expected[i].y, 1e-3f) << i;
    }
    // Two triangles fan out from the first vertex. The corner belongs to the shape because the
    // sweep cuts a square, not a circle.
    EXPECT_EQ(draws[0].commands[0].indexCount, 6u);
}

TEST_F(DrawListTest, TextIsDistanceFieldQuadsInsideItsRect) {
    Build(ScreenCanvas(
        Node("Caption", R"("sizeDelta": [800, 200])",
             R"({"type": "Text", "text": "Уровень 7", "fontSize": 88, "alignment": "MiddleCenter",
                                "color": "#FFEE00"})")));
    const auto draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    const UiCanvasDraw& d = draws[0];
    ASSERT_EQ(d.commands.size(), 1u);
    const auto& command = d.commands[0];
    // Text goes through its own shading with the glyph atlas as texture, so it can never share a
    // command with a sprite.
    EXPECT_EQ(command.shading, UiShading::SdfText);
    EXPECT_EQ(command.texture, &ui().glyphAtlas().texture());
    EXPECT_GT(command.sdfSmoothing, 0.0f);
    EXPECT_LT(command.sdfSmoothing, 0.5f);
    // Eight letters with ink (the space has none).
    EXPECT_EQ(d.vertices.size(), 8u * 4u);
    // Within the rect (pixels 70..470 x 430..530) across; the glyphs' padding may reach a little beyond.
    const auto [lo, hi] = Bounds(d, 0, d.vertices.size());
    // Padding is defined at the atlas's base size. It scales with the font, 88 / kBaseSize, and
    // then by 0.5 from canvas units to pixels.
    const float pad = Platform::GlyphAtlas::kPadding * 88.0f / Platform::GlyphAtlas::kBaseSize * 0.5f;
    EXPECT_GT(lo.x, 70 - pad);
    EXPECT_LT(hi.x, 470 + pad);
    EXPECT_NEAR((lo.x + hi.x) / 2, 270.0f, pad);  // centred
    // EE is 238 of 255, and a colour with six hex digits gets full alpha.
    for (const auto& v : d.vertices) EXPECT_EQ(v.color, glm::vec4(1, 0xEE / 255.0f, 0, 1));

    // Twice the size on screen gives half the edge blend in field units: one pixel wide either way.
    SetScreen(1080, 1920);
    // A separate list: command still refers into the first one, which stays alive for the
    // comparison.
    const auto big = Draw();
    EXPECT_NEAR(big[0].commands[0].sdfSmoothing, command.sdfSmoothing / 2, 1e-6f);

    // A disabled text draws nothing; so does one on an inactive object.
    auto* text = FindObject("Caption")->GetComponent<Platform::Text>();
    text->SetEnabled(false);
    EXPECT_TRUE(Draw().empty());
    // Enabled again before the object is switched off, so the second empty list can only come from
    // the inactive object.
    text->SetEnabled(true);
    FindObject("Caption")->SetActive(false);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(DrawListTest, RunsWithTheSameTextureShareACommandInDrawingOrder) {
    // C has the same texture as A and B but comes after Label. Folding it into their command would
    // draw it beneath the text, so only neighbours may merge.
    Build(ScreenCanvas(Node("A", "", R"({"type": "Image", "sprite": "ui/box.png"})") + "," +
                       Node("B", "", R"({"type": "Image", "sprite": "ui/box.png"})") + "," +
                       Node("Label", "", R"({"type": "Text", "text": "ok"})") + "," +
                       Node("C", "", R"({"type": "Image", "sprite": "ui/box.png"})") + "," +
                       Node("Plain", "", R"({"type": "Image"})")));
    const auto draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    const auto& commands = draws[0].commands;
    ASSERT_EQ(commands.size(), 4u);
    // Two quads of six indices each.
    EXPECT_EQ(commands[0].indexCount, 12u);  // A and B
    EXPECT_EQ(commands[1].shading, UiShading::SdfText);
    EXPECT_EQ(commands[2].indexCount, 6u);
    EXPECT_EQ(commands[3].texture, nullptr);  // no sprite: plain white
    // Walks the commands to prove that their ranges follow one another without gaps or overlaps
    // and use up the whole index array.
    std::uint32_t next = 0;
    for (const auto& c : commands) {
        EXPECT_EQ(c.firstIndex, next);
        next += c.indexCount;
    }
    EXPECT_EQ(next, draws[0].indices.size());
}

TEST_F(DrawListTest, CanvasesCarryTheirOrderAndPlacement) {
    // Hud comes first in the scene, but the list is expected to start with the world canvas, so
    // drawing order does not simply follow the hierarchy.
    Build(R"({"name": "Root", "children": [
        {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 2}],
         "children": [)" +
          Node("H", "", R"({"type": "Image"})") + R"(]},
        {"name": "Sign", "position": [0, 1, 3], "scale": [0.01, 0.01, 0.01],
         "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [300, 100]}],
         "children": [)" +
          Node("S", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
               R"({"type": "Image"})") +
          "]}]}");
    const auto draws = Draw();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(draws[0].worldSpace);
    // World canvases give positions in their own plane; toWorld takes them into the world.
    const auto [lo, hi] = Bounds(draws[0], 0, 4);
    // 300 x 100 units around the centre, with no scaling by screen size, unlike the screen
    // canvases above.
    EXPECT_EQ(lo, glm::vec2(-150, -50));
    EXPECT_EQ(hi, glm::vec2(150, 50));
    // The top-right corner: x is 150 * 0.01 = 1.5, y is 50 * 0.01 + 1 = 1.5, and z comes from the
    // position alone.
    const glm::vec4 corner = draws[0].toWorld * glm::vec4(150, 50, 0, 1);
    EXPECT_NEAR(corner.x, 1.5f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.5f, 1e-5f);
    EXPECT_NEAR(corner.z, 3.0f, 1e-5f);
    EXPECT_FALSE(draws[1].worldSpace);
    EXPECT_EQ(draws[1].sortingOrder, 2);
    // The engine must hold this very UI system as its source of draws, or the lists would never
    // reach whatever renders them.
    EXPECT_EQ(engine().uiDrawSource(), &ui());
}

TEST_F(DrawListTest, PressedButtonIsDrawnSmallerAboutItsPivot) {
    Build(
        ScreenCanvas(Node("Play", R"("sizeDelta": [400, 200])", R"({"type": "Image"}, {"type": "Button"})")));
    // Presses at the button's centre and never lets go, so the button stays down while the frames
    // below let it settle at its pressed size.
    Down(0, {270, 480});
    for (int i = 0; i < 40; ++i) Frame();
    const auto draws = Draw();
    const auto [lo, hi] = Bounds(draws[0], 0, 4);
    // Read from the component, so the test holds for other pressed scales too. The unpressed width
    // is 400 units, or 200 pixels.
    const float s = FindObject("Play")->GetComponent<Platform::Button>()->pressedScale();
    EXPECT_NEAR(hi.x - lo.x, 200 * s, 1e-2f);
    // The centre must not move, which shows that the shrinking is about the pivot and not about a
    // corner.
    EXPECT_NEAR((lo.x + hi.x) / 2, 270.0f, 1e-3f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 480.0f, 1e-3f);
}

TEST_F(DrawListTest, CyrillicAndLatinTextHaveInkOnScreen) {
    Build(ScreenCanvas(Node("Back", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])",
                            R"({"type": "Image", "color": "#FFFFFF"})") +
                       "," +
                       Node("Ru", R"("sizeDelta": [1000, 200], "anchoredPosition": [0, 200])",
                            R"({"type": "Text", "text": "ЖЖЖЖ", "fontSize": 120, "color": "#000000",
                                "alignment": "MiddleCenter"})") +
                       "," +
                       Node("En", R"("sizeDelta": [1000, 200], "anchoredPosition": [0, -200])",
                            R"({"type": "Text", "text": "WWWW", "fontSize": 120, "color": "#000000",
                                "alignment": "MiddleCenter"})")));
    // Back covers the whole screen in white and comes first, so dark pixels can only come from the
    // two texts drawn over it.
    const auto picture = UiTest::Rasterize(Draw(), 540, 960);
    // Counts pixels whose red channel is below 100, with x1 and y1 left out. Only black text on
    // white is in the picture, so one channel is enough.
    auto darkIn = [&](int x0, int y0, int x1, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) dark += picture.At(x, y)[0] < 100 ? 1 : 0;
        }
        return dark;
    };
    // Each line covers a fair share of its band in ink, and the space between them stays white.
    EXPECT_GT(darkIn(70, 530, 470, 630), 2000);  // Ru: y around 580
    // Offsets of 200 units are 100 pixels from the middle at 480, hence lines at 580 and 380. Each
    // band holds 400 x 100 = 40000 pixels, so 2000 asks for more than 5 percent ink: enough to
    // notice blank glyphs without depending on exact shapes.
    EXPECT_GT(darkIn(70, 330, 470, 430), 2000);  // En: y around 380
    EXPECT_EQ(darkIn(70, 450, 470, 510), 0);
    // Optional output for looking at the result by eye. With the variable unset nothing is
    // written, and the checks above are the same either way.
    if (const char* out = std::getenv("WALKERS_UI_PICTURES"))
        UiTest::WritePng(std::filesystem::path(out) / "ink.png", 540, 960, picture.pixels);
}

}  // namespace
