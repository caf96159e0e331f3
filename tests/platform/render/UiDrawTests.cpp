/*
 * UI canvases are built by hand, drawn through the real GL renderer and checked by reading single
 * pixels of the resulting image. A test assigns a build function to the fixture's source, and Shot
 * then renders a frame that collects the canvases from it. Because the function runs anew for each
 * collection, changes to captured textures show up in the next shot. Quad does the geometry, and
 * its returned command is adjusted before the canvas is copied into the output.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/loop/Engine.h"
#include "platform/render/GlFixture.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiDrawList.h"

namespace {

using namespace Platform;
using RenderTest::GlFixture;

/// The UI as a test makes it: canvases built by hand each frame.
class HandMadeUi final : public UiDrawSource {
public:
    // May be left empty, in which case the frame simply has no canvases.
    std::function<void(std::vector<UiCanvasDraw>&)> build;
    void CollectUiDraws(int, int, std::vector<UiCanvasDraw>& out) override {
        if (build) build(out);
    }
};

// A rectangle of two triangles appended to a canvas as one command.
UiDrawCommand& Quad(UiCanvasDraw& canvas, const glm::vec4& rect, const glm::vec4& color,
                    const Texture* texture = nullptr) {
    // Taken before the vertices are added, so a second quad on the same canvas starts at 4 and its
    // indices become 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(canvas.vertices.size());
    // The rectangle is x, y, width and height, with y pointing up.
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    // uv (0, 0) is the texture's top left, so the top edge (y1) takes v = 0.
    canvas.vertices.push_back({{x0, y0}, {0, 1}, color});
    canvas.vertices.push_back({{x1, y0}, {1, 1}, color});
    canvas.vertices.push_back({{x1, y1}, {1, 0}, color});
    canvas.vertices.push_back({{x0, y1}, {0, 0}, color});
    UiDrawCommand command;
    command.texture = texture;
    // Read before the insertion below, so it points at this quad's first index: 0 for the first
    // quad, 6 for the second.
    command.firstIndex = static_cast<std::uint32_t>(canvas.indices.size());
    command.indexCount = 6;
    canvas.indices.insert(canvas.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    canvas.commands.push_back(command);
    // The reference points into the canvas's vector. It goes stale when another quad is added to
    // that canvas, and changes made after the canvas has been copied don't reach the copy.
    return canvas.commands.back();
}

class UiDrawTest : public GlFixture {
protected:
    void SetUp() override {
        // The base goes first, since the lines below need its engine.
        GlFixture::SetUp();
        engine().SetUiDrawSource(&_ui);
        _camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    }
    void TearDown() override {
        // Detached while the engine still exists, so it isn't left pointing at the fixture's
        // source.
        engine().SetUiDrawSource(nullptr);
        GlFixture::TearDown();
    }
    HandMadeUi _ui;
    Camera* _camera = nullptr;
};

TEST_F(UiDrawTest, ScreenCanvasesDrawInPixelsFromTheBottomLeftBySortingOrder) {
    _ui.build = [](std::vector<UiCanvasDraw>& out) {
        UiCanvasDraw top, bottom;
        top.sortingOrder = 2;
        // Red covers x 40 to 80 and y 30 to 70, green x 10 to 70 and y 10 to 50. The point (60,
        // 40) lies in both, while (60, 60) is above green and so red alone.
        Quad(top, {40, 30, 40, 40}, {1, 0, 0, 1});
        bottom.sortingOrder = -3;
        Quad(bottom, {10, 10, 60, 40}, {0, 1, 0, 1});
        out.push_back(top);  // listed first, drawn last
        out.push_back(bottom);
    };
    for (int superSize : {1, 3}) {
        SCOPED_TRACE("super size " + std::to_string(superSize));
        const PixelImage image = Shot(superSize);
        // Scales the point along with the image, so one set of expectations serves both sizes:
        // (20, 20) is read at (60, 60) when the super size is 3.
        auto at = [&](int x, int y) { return At(image, x * superSize, y * superSize); };
        EXPECT_EQ(at(20, 20), glm::ivec3(0, 255, 0));
        EXPECT_EQ(at(60, 40), glm::ivec3(255, 0, 0));  // the overlap goes to the higher order
        EXPECT_EQ(at(60, 60), glm::ivec3(255, 0, 0));
        EXPECT_EQ(at(20, 60), glm::ivec3(0, 0, 0));
        EXPECT_EQ(at(120, 100), glm::ivec3(0, 0, 0));
    }
}

TEST_F(UiDrawTest, ClippedCommandsStayInsideTheirRectangle) {
    _ui.build = [](std::vector<UiCanvasDraw>& out) {
        UiCanvasDraw c;
        UiDrawCommand& command = Quad(c, {0, 0, 160, 120}, {1, 1, 1, 1});
        command.clip = true;
        // Again x, y, width and height: the clip runs from x 20 to 70 and y 10 to 40. The two
        // black samples, at x 75 and y 45, lie just past its right and top edges.
        command.clipRect = {20, 10, 50, 30};
        out.push_back(c);
    };
    const PixelImage image = Shot();
    EXPECT_EQ(At(image, 30, 20), glm::ivec3(255, 255, 255));
    EXPECT_EQ(At(image, 75, 20), glm::ivec3(0, 0, 0));
    EXPECT_EQ(At(image, 30, 45), glm::ivec3(0, 0, 0));
}

TEST_F(UiDrawTest, TexturesUploadOnceAndAgainWhenTheirVersionMoves) {
    Texture texture;
    texture.width = 2;
    texture.height = 2;
    // Without filtering each texel fills a plain 40 by 40 block of the quad, so the samples at the
    // block centres are pure colours.
    texture.linearFilter = false;
    // Rows from the top: red, green / blue, white.
    texture.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    _ui.build = [&](std::vector<UiCanvasDraw>& out) {
        UiCanvasDraw c;
        Quad(c, {0, 0, 80, 80}, {1, 1, 1, 1}, &texture);
        out.push_back(c);
    };
    PixelImage image = Shot();
    EXPECT_EQ(At(image, 20, 60), glm::ivec3(255, 0, 0));  // top left
    EXPECT_EQ(At(image, 60, 60), glm::ivec3(0, 255, 0));
    EXPECT_EQ(At(image, 20, 20), glm::ivec3(0, 0, 255));
    EXPECT_EQ(At(image, 60, 20), glm::ivec3(255, 255, 255));
    const std::uint32_t handle = texture.gpuHandle;
    EXPECT_NE(handle, 0u);

    // Only the red byte matters, as green is already 0; alpha stays 255, so the texel becomes
    // opaque black.
    texture.pixels[0] = 0;
    texture.pixels[1] = 0;  // top left turns black, but nobody said so yet
    image = Shot();
    EXPECT_EQ(At(image, 20, 60), glm::ivec3(255, 0, 0));
    // The version is what tells the renderer that the pixels have changed; until it moves, the old
    // upload stays in use.
    texture.version++;
    image = Shot();
    EXPECT_EQ(At(image, 20, 60), glm::ivec3(0, 0, 0));
    // The new pixels went into the existing GPU texture, not a second one.
    EXPECT_EQ(texture.gpuHandle, handle);

    // A copy carries the handle but is a texture of its own.
    Texture copy = texture;
    // Turns the copy's second texel from green to red. If the renderer trusted the copied handle,
    // the right-hand quad would still show green there.
    copy.pixels[4] = 255;
    copy.pixels[5] = 0;
    _ui.build = [&](std::vector<UiCanvasDraw>& out) {
        UiCanvasDraw c;
        Quad(c, {0, 0, 80, 80}, {1, 1, 1, 1}, &texture);
        Quad(c, {80, 0, 80, 80}, {1, 1, 1, 1}, &copy);
        out.push_back(c);
    };
    image = Shot();
    EXPECT_EQ(At(image, 60, 60), glm::ivec3(0, 255, 0));
    EXPECT_EQ(At(image, 140, 60), glm::ivec3(255, 0, 0));
    EXPECT_NE(copy.gpuHandle, texture.gpuHandle);
}

TEST_F(UiDrawTest, DistanceFieldTextIsSolidInsideTheEdgeAndClearOutside) {
    // Alpha falls from 1 at the left to 0 at the right: the glyph's edge (0.5) runs down the middle.
    Texture field;
    field.width = 64;
    field.height = 4;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Integer steps from 255 at x = 0 to 0 at x = 63. The value passes the middle between
            // columns 31 and 32 (130 and 126), which lands at x = 80 on a quad 160 wide.
            const auto a = static_cast<std::uint8_t>(255 - x * 255 / 63);
            field.pixels.insert(field.pixels.end(), {255, 255, 255, a});
        }
    }
    _ui.build = [&](std::vector<UiCanvasDraw>& out) {
        UiCanvasDraw c;
        UiDrawCommand& text = Quad(c, {0, 0, 160, 120}, {1, 1, 0, 1}, &field);
        text.shading = UiShading::SdfText;
        text.sdfSmoothing = 0.05f;
        out.push_back(c);
    };
    const PixelImage image = Shot();
    EXPECT_EQ(At(image, 30, 60), glm::ivec3(255, 255, 0));
    EXPECT_EQ(At(image, 130, 60), glm::ivec3(0, 0, 0));
    const glm::ivec3 edge = At(image, 80, 60);
    // Right on the edge the text is partly covered, neither solid nor clear. Red stands for the
    // coverage, as yellow is drawn over black.
    EXPECT_GT(edge.r, 40);
    EXPECT_LT(edge.r, 215);
}

TEST_F(UiDrawTest, WorldCanvasesStandInTheWorldBehindWhatIsInFront) {
    _ui.build = [](std::vector<UiCanvasDraw>& out) {
        UiCanvasDraw c;
        c.worldSpace = true;
        // A 2x2 panel one unit in front of the origin.
        c.toWorld = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 1));
        Quad(c, {-1, -1, 2, 2}, {0, 0, 1, 1});
        out.push_back(c);
    };
    PixelImage image = Shot();
    // Projected through the camera, so the samples follow the view instead of relying on fixed
    // pixel positions.
    const glm::vec3 centre = _camera->WorldToScreenPoint({0, 0, 1});
    const glm::vec3 corner = _camera->WorldToScreenPoint({0.8f, 0.8f, 1});
    EXPECT_EQ(At(image, glm::vec2(centre)), glm::ivec3(0, 0, 255));
    EXPECT_EQ(At(image, glm::vec2(corner)), glm::ivec3(0, 0, 255));
    // The camera is at z = -5, so a box at the origin comes before the panel at z = 1. It is small
    // enough to cover the panel's centre but not the corner at 0.8.
    MakeRenderer(PrimitiveType::Box, MakeMaterial({1, 0, 0, 1}), {0, 0, 0}, glm::vec3(0.5f));
    image = Shot();
    EXPECT_EQ(At(image, glm::vec2(centre)), glm::ivec3(255, 0, 0));
    EXPECT_EQ(At(image, glm::vec2(corner)), glm::ivec3(0, 0, 255));
}

TEST_F(UiDrawTest, ACanvasWithIndicesPastItsVerticesIsSkipped) {
    _ui.build = [](std::vector<UiCanvasDraw>& out) {
        UiCanvasDraw bad;
        Quad(bad, {0, 0, 160, 120}, {1, 1, 1, 1});
        // A quad has four vertices, so 3 is the highest valid index.
        bad.indices[4] = 99;
        UiCanvasDraw good;
        Quad(good, {0, 0, 20, 20}, {0, 1, 0, 1});
        // The quad has only six indices. Its vertices are fine, so this canvas fails on the
        // command's range alone.
        good.commands.back().indexCount = 60;  // past the end of its indices
        UiCanvasDraw fine;
        Quad(fine, {100, 100, 20, 20}, {1, 0, 0, 1});
        out.push_back(bad);
        out.push_back(good);
        out.push_back(fine);
    };
    const PixelImage image = Shot();
    EXPECT_EQ(At(image, 50, 50), glm::ivec3(0, 0, 0));
    EXPECT_EQ(At(image, 10, 10), glm::ivec3(0, 0, 0));
    // A bad canvas is left out on its own; the sound one listed after it is still drawn.
    EXPECT_EQ(At(image, 110, 110), glm::ivec3(255, 0, 0));
}

}  // namespace
