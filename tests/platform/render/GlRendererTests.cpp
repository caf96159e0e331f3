/*
 * Renders small scenes offscreen and checks the pixels that come back, so that a change in
 * projection, sky, shadows, batching, blending, viewports, water, particles or quality tiers shows
 * up as a failed expectation. Most tests build cameras, lights and meshes through the fixture,
 * take a `Shot`, and ask the camera's `WorldToScreenPoint` or a fixed coordinate which pixel to
 * look at. Unlit materials allow exact colour comparisons, while lit ones are compared by
 * brightness ratios. Tests that count draw calls or instances read the renderer's `stats()` after
 * a `Tick`. The last test skips the fixture and builds its own window, renderer and engine over
 * the real assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <glm/gtx/string_cast.hpp>

#include "platform/data/Json.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GlFixture.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"

namespace {

using namespace Platform;
using RenderTest::GlFixture;

// Integer brightness from 0 to 255, with green weighted most: pure red gives 255 * 3 / 10 = 76,
// pure green 153 and white 255.
int Luminance(const glm::ivec3& c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

class GlRendererTest : public GlFixture {};

// The spheres are unlit, so a hit is exactly (255, 0, 0), and their 0.3 size leaves room for the
// projected point being cut down to a whole pixel.
TEST_F(GlRendererTest, AnObjectLandsWhereTheCameraProjectsIt) {
    Camera* camera = MakeCamera({1, 4, -6}, {25, 10, 0});
    Material* red = MakeMaterial({1, 0, 0, 1});
    const glm::vec3 targets[] = {{1.5f, 1.0f, 2.0f}, {-0.5f, 2.5f, 0.0f}, {3.0f, 0.0f, 5.0f}};
    for (const glm::vec3& p : targets) MakeRenderer(PrimitiveType::Sphere, red, p, glm::vec3(0.3f));
    for (int superSize : {1, 2}) {
        SCOPED_TRACE("super size " + std::to_string(superSize));
        const PixelImage image = Shot(superSize);
        // The expected positions below are scaled by `superSize`, so an image of another width
        // would make them meaningless; the test stops here instead.
        ASSERT_EQ(image.width, 160 * superSize);
        for (const glm::vec3& p : targets) {
            const glm::vec3 screen = camera->WorldToScreenPoint(p);
            SCOPED_TRACE(glm::to_string(p) + " at pixel " + glm::to_string(screen));
            // `WorldToScreenPoint` answers in pixels of the 160-wide screen whatever the capture
            // size, so the point is scaled up: x = 80 becomes x = 160 in the 320-wide image.
            EXPECT_EQ(At(image, glm::vec2(screen) * static_cast<float>(superSize)), glm::ivec3(255, 0, 0));
        }
        EXPECT_EQ(At(image, 2, 2), glm::ivec3(0, 0, 0));  // and the background stays what the camera cleared
    }
}

TEST_F(GlRendererTest, TheSkyRunsFromHorizonToZenithAboveAndGroundBelow) {
    MakeCamera({0, 1, 0}, {-30, 0, 0})->clearFlags = CameraClearFlags::Sky;
    const PixelImage image = Shot();
    // Looking 30 degrees up with a 60 degree view: the bottom row is the horizon, the top row 60 degrees up.
    glm::ivec3 previous = At(image, 80, 1);
    // Samples the middle column at rows 20, 40, 60, 80 and 100, each against the one below it.
    // Equal neighbours pass, so a flat stretch is allowed here; the overall red drop of more than
    // 60 checked after the loop is what rules out a sky of one colour.
    for (int y = 20; y < 120; y += 20) {
        const glm::ivec3 c = At(image, 80, y);
        SCOPED_TRACE("row " + std::to_string(y) + " " + glm::to_string(c) + " below " +
                     glm::to_string(previous));
        EXPECT_LE(c.r, previous.r);  // bluer and deeper upwards, never back
        EXPECT_GE(c.b - c.r, previous.b - previous.r);
        previous = c;
    }
    EXPECT_GT(At(image, 80, 1).r - At(image, 80, 118).r, 60);
    EXPECT_EQ(At(image, 10, 118), At(image, 150, 118));  // a gradient by height only
}

// The camera looks straight down on a floor whose top is at y = 0, with a 0.6 box floating at y =
// 2. The shadow's centre falls at z = 2 / tan(60) = 1.15, while the box itself covers only z from
// -0.3 to 0.3, so from above the box does not hide the spot being sampled.
TEST_F(GlRendererTest, ACasterShadowsTheFloorWhereTheSunPutsItsShadow) {
    Camera* camera = MakeCamera({0, 10, 0}, {90, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 3.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>()->shadowStrength = 1.0f;
    Material* floor = MakeMaterial({0.9f, 0.9f, 0.9f, 1}, true);
    MakeRenderer(PrimitiveType::Box, floor, {0, -0.5f, 0}, {10, 1, 10});
    MakeRenderer(PrimitiveType::Box, floor, {0, 2, 0}, glm::vec3(0.6f));
    const PixelImage image = Shot();
    // The sun travels down and towards +z: the shadow lies 2 / tan(60) further along z.
    const glm::vec3 shadowed = camera->WorldToScreenPoint({0, 0, 2.0f / std::tan(glm::radians(60.0f))});
    // On the side of the box away from the shadow, and still on the floor, which reaches z = -5.
    const glm::vec3 open = camera->WorldToScreenPoint({0, 0, -2.0f});
    const int dark = Luminance(At(image, glm::vec2(shadowed)));
    const int lit = Luminance(At(image, glm::vec2(open)));
    // A ratio rather than fixed levels, so the check survives changes in light strength: with
    // `lit` at 200, `dark` has to be below 150.
    EXPECT_LT(dark, lit * 3 / 4) << dark << " vs " << lit;
    EXPECT_GT(dark, 20);  // ambient light stays in the shadow
}

TEST_F(GlRendererTest, TheShadowMapIsKeptWhileItsCastersStandAndRedrawnWhenOneMoves) {
    Camera* camera = MakeCamera({0, 10, 0}, {90, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 3.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>()->shadowStrength = 1.0f;
    Material* floor = MakeMaterial({0.9f, 0.9f, 0.9f, 1}, true);
    MakeRenderer(PrimitiveType::Box, floor, {0, -0.5f, 0}, {10, 1, 10});
    MeshRenderer* caster = MakeRenderer(PrimitiveType::Box, floor, {0, 2, 0}, glm::vec3(0.6f));
    Tick();
    // The first frame has to draw the shadow map, so this count includes the shadow pass and is
    // the reference for the two comparisons below.
    const int drawn = _renderer->stats().drawCalls;
    const PixelImage first = Shot();
    // The count is read after a plain `Tick`, like the reference, so both numbers describe the
    // same kind of frame.
    Tick();
    EXPECT_LT(_renderer->stats().drawCalls, drawn) << "the same casters: the shadow pass is skipped";
    EXPECT_EQ(Shot().pixels, first.pixels) << "and the picture is the same";

    const float along = 2.0f / std::tan(glm::radians(60.0f));
    // Moves the caster sideways only. The sun has no x component, so the shadow keeps its z and
    // shifts by the same 1.5 in x, which leaves the old spot in the open.
    caster->transform().SetPosition({1.5f, 2, 0});
    Tick();
    EXPECT_EQ(_renderer->stats().drawCalls, drawn) << "a caster moved: the shadow map is drawn again";
    const PixelImage moved = Shot();
    const int oldShadow = Luminance(At(moved, glm::vec2(camera->WorldToScreenPoint({0, 0, along}))));
    const int newShadow = Luminance(At(moved, glm::vec2(camera->WorldToScreenPoint({1.5f, 0, along}))));
    // `oldShadow` is the brightness where the shadow used to be and should be lit again. A stale
    // map would leave that spot dark and the new one bright, and fail here even if the draw count
    // were right.
    EXPECT_LT(newShadow, oldShadow * 3 / 4) << newShadow << " vs " << oldShadow;
}

TEST_F(GlRendererTest, DrawCallsStayTheSameWhateverTheNumberOfCopies) {
    MakeCamera({0, 8, -8}, {45, 0, 0});
    GameObject::Create("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, 20, 0});
    Material* a = MakeMaterial({1, 1, 0, 1}, true);
    Material* b = MakeMaterial({0, 1, 1, 1}, true);
    int calls[2] = {0, 0};
    // Kept across the rounds: the second one adds 390 pairs to the 10 already standing instead of
    // starting over.
    int placed = 0;
    for (int round = 0; round < 2; ++round) {
        const int target = round == 0 ? 10 : 400;
        for (; placed < target; ++placed) {
            // Fills rows of 20 along x from -3 to 2.7, each row 0.3 further in z; 400 pairs make
            // 20 rows.
            const glm::vec3 p(static_cast<float>(placed % 20) * 0.3f - 3.0f, 0.0f,
                              static_cast<float>(placed / 20) * 0.3f);
            MakeRenderer(PrimitiveType::Capsule, a, p, {0.2f, 0.5f, 0.2f});
            MakeRenderer(PrimitiveType::Sphere, b, p + glm::vec3(0, 0.4f, 0), glm::vec3(0.25f));
        }
        Tick();
        calls[round] = _renderer->stats().drawCalls;
        // Two meshes per place, each drawn in the camera pass and the shadow pass: 40 instances in
        // the first round and 1600 in the second. Both rounds add casters, so neither can reuse a
        // kept shadow map.
        EXPECT_EQ(_renderer->stats().instances, 2 * target * 2);  // the shadow pass draws them too
    }
    // Forty times the objects for the same number of calls holds only if copies sharing a mesh and
    // a material are drawn together.
    EXPECT_EQ(calls[0], calls[1]);
}

TEST_F(GlRendererTest, GhostsBlendOverWhatIsBehindThem) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeRenderer(PrimitiveType::Box, MakeMaterial({1, 1, 1, 1}), {0, 0, 2}, {20, 20, 0.1f});
    MakeRenderer(PrimitiveType::Box, MakeMaterial({1, 0, 0, 0.5f}, false, true), {0, 0, 0}, glm::vec3(1.0f));
    const PixelImage image = Shot();
    const glm::ivec3 middle = At(image, 80, 60);
    EXPECT_EQ(middle.r, 255);
    // Half-transparent red over white: red stays at 255, while green and blue become 0 * 0.5 + 255
    // * 0.5 = 127.5, hence 128 with some slack for rounding.
    EXPECT_NEAR(middle.g, 128, 2);
    EXPECT_NEAR(middle.b, 128, 2);
    EXPECT_EQ(At(image, 5, 5), glm::ivec3(255, 255, 255));
}

// Both cameras stand in the same place and differ in `rect`, `depth` and background, so the one
// sphere must appear twice, once in each half.
TEST_F(GlRendererTest, ViewportsSplitTheScreenBetweenCameras) {
    Camera* left = MakeCamera({0, 0, -5}, {0, 0, 0});
    left->rect = {0, 0, 0.5f, 1};
    left->backgroundColor = Color{0, 0, 1, 1};
    Camera* right = MakeCamera({0, 0, -5}, {0, 0, 0});
    right->rect = {0.5f, 0, 0.5f, 1};
    right->backgroundColor = Color{0, 1, 0, 1};
    right->depth = 1;
    MakeRenderer(PrimitiveType::Sphere, MakeMaterial({1, 0, 0, 1}), {0, 0, 0}, glm::vec3(0.5f));
    const PixelImage image = Shot();
    EXPECT_EQ(At(image, 5, 60), glm::ivec3(0, 0, 255));
    EXPECT_EQ(At(image, 155, 60), glm::ivec3(0, 255, 0));
    // The sphere sits in the middle of each half.
    EXPECT_EQ(At(image, 40, 60), glm::ivec3(255, 0, 0));
    EXPECT_EQ(At(image, 120, 60), glm::ivec3(255, 0, 0));
    // The projection has to include the viewport's offset: the halves cover x from 0 to 80 and
    // from 80 to 160, so their centres are 40 and 120 on the whole screen.
    EXPECT_EQ(left->WorldToScreenPoint({0, 0, 0}).x, 40.0f);
    EXPECT_EQ(right->WorldToScreenPoint({0, 0, 0}).x, 120.0f);
}

TEST_F(GlRendererTest, WaterMovesAndParticlesShow) {
    Camera* camera = MakeCamera({0, 6, -6}, {45, 0, 0});
    camera->clearFlags = CameraClearFlags::Sky;
    GameObject::Create("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, 20, 0});
    auto water = std::make_unique<Material>();
    water->water = true;
    water->color = Color{0.06f, 0.72f, 0.79f, 1};
    _materials.push_back(std::move(water));
    // `water` is empty after the move, so the pointer comes from the list, which keeps the
    // material alive for the renderer.
    MakeRenderer(PrimitiveType::Plane, _materials.back().get(), {0, 0, 0}, {40, 1, 40});
    const PixelImage first = Shot();
    Tick(30);
    const PixelImage later = Shot();
    int changed = 0;
    // Pixels are four bytes each; only the green byte, at offset 1, is compared.
    for (std::size_t i = 0; i < first.pixels.size(); i += 4)
        changed += first.pixels[i + 1] != later.pixels[i + 1];
    EXPECT_GT(changed, 500);  // ripples have moved on
    const glm::ivec3 surface = At(later, 80, 40);
    EXPECT_GT(surface.g, surface.r + 60);  // turquoise
    EXPECT_GT(surface.b, surface.r + 60);

    GameObject* fx = GameObject::Create("Burst");
    fx->transform().SetPosition({0, 1, 0});
    auto* particles = fx->AddComponent<ParticleSystem>();
    // With no steady rate and no speed, the single emitted particle is the only one and stays at
    // the object's position, where the pixel is read. Equal start and end colours make its age
    // irrelevant.
    particles->rateOverTime = 0;
    particles->speed = {0, 0};
    particles->startSize = {0.8f, 0.8f};
    particles->startColor = Color{1, 0, 1, 1};
    particles->endColor = Color{1, 0, 1, 1};
    particles->Emit(1);
    const PixelImage withBurst = Shot();
    const glm::ivec3 c = At(withBurst, glm::vec2(camera->WorldToScreenPoint({0, 1, 0})));
    EXPECT_GT(c.r, 200);
    // Low green is what tells the magenta particle from the turquoise water behind it.
    EXPECT_LT(c.g, 60);
    EXPECT_GT(c.b, 200);
}

// Every tier draws the same scene in the same place at the screen's size, shadows and water included; only
// the fineness differs, and going back to a tier draws exactly what it drew before.
TEST_F(GlRendererTest, EveryQualityTierDrawsTheSameSceneAtTheScreensSize) {
    Camera* camera = MakeCamera({0, 10, 0}, {90, 0, 0});
    camera->orthographic = true;
    camera->orthographicSize = 3.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>()->shadowStrength = 1.0f;
    Material* floor = MakeMaterial({0.9f, 0.9f, 0.9f, 1}, true);
    Material* red = MakeMaterial({1, 0, 0, 1});
    MakeRenderer(PrimitiveType::Box, floor, {0, -0.5f, 0}, {10, 1, 10});
    MakeRenderer(PrimitiveType::Box, floor, {0, 2, 0}, glm::vec3(0.6f));
    MakeRenderer(PrimitiveType::Box, red, {-2.0f, 0.5f, -1.5f}, glm::vec3(0.8f));
    const glm::vec3 shadowed = camera->WorldToScreenPoint({0, 0, 2.0f / std::tan(glm::radians(60.0f))});
    const glm::vec3 open = camera->WorldToScreenPoint({0, 0, -2.0f});
    // Slightly above the red box's top at 0.9; seen straight down without perspective, height does
    // not shift the pixel.
    const glm::vec3 redAt = camera->WorldToScreenPoint({-2.0f, 1.0f, -1.5f});

    std::map<QualityTier, PixelImage> shots;
    for (QualityTier tier : {QualityTier::High, QualityTier::Medium, QualityTier::Low}) {
        SCOPED_TRACE(QualityTierName(tier));
        _renderer->SetQuality(tier);
        EXPECT_EQ(_renderer->quality(), tier);
        const PixelImage image = Shot();
        ASSERT_EQ(image.width, 160);
        ASSERT_EQ(image.height, 120);
        EXPECT_EQ(At(image, glm::vec2(redAt)), glm::ivec3(255, 0, 0));
        const int dark = Luminance(At(image, glm::vec2(shadowed)));
        const int lit = Luminance(At(image, glm::vec2(open)));
        EXPECT_LT(dark, lit * 3 / 4) << dark << " vs " << lit;
        shots[tier] = image;
    }
    // Shows that `SetQuality` really changes the picture; otherwise the comparison after it would
    // prove nothing.
    EXPECT_NE(shots[QualityTier::Low].pixels, shots[QualityTier::High].pixels);
    _renderer->SetQuality(QualityTier::High);
    // Compares every byte, which works only while nothing in the scene moves. The water therefore
    // has to be added after this.
    EXPECT_EQ(Shot().pixels, shots[QualityTier::High].pixels);

    // The water on the coarser grid, with one ripple train: still the water, still moving.
    _renderer->SetQuality(QualityTier::Low);
    auto water = std::make_unique<Material>();
    water->water = true;
    water->color = Color{0.06f, 0.72f, 0.79f, 1};
    _materials.push_back(std::move(water));
    MakeRenderer(PrimitiveType::Plane, _materials.back().get(), {0, 0.05f, 0}, {40, 1, 40});
    const PixelImage first = Shot();
    Tick(30);
    const PixelImage later = Shot();
    int changed = 0;
    for (std::size_t i = 0; i < first.pixels.size(); i += 4) changed += first.pixels[i + 1] != later.pixels[i + 1];
    EXPECT_GT(changed, 300);
    int turquoise = 0;
    for (std::size_t i = 0; i < later.pixels.size(); i += 4) {
        const int r = later.pixels[i], g = later.pixels[i + 1], b = later.pixels[i + 2];
        turquoise += g > r + 60 && b > r + 60;
    }
    // More than half of the 19200 pixels, since the boxes standing above the water cover part of
    // the view.
    EXPECT_GT(turquoise, 160 * 120 / 2);
}

// The look-around scene as a player first sees it, from the real assets.
TEST(LookAroundTest, TheFrameIsBrightVariedAndHasItsSky) {
    // Has to come before the window is made, because SDL reads the variable when its video part
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::filesystem::path assets = WALKERS_ASSETS_DIR;
    WindowOptions options;
    options.offscreen = true;
    SdlWindow window(options);
    GlRenderer renderer(assets / "shaders", window.dialect());
    // Declared after the window and the renderer so that it is destroyed before them, also when an
    // `ASSERT` leaves the test early.
    Engine engine({.assetsRoot = assets});
    engine.System<RenderSystem>().SetRenderer(&renderer);
    const Json build = ReadJsonFile(assets / "scenes" / "build.json");
    int index = -1;
    for (std::size_t i = 0; i < build["scenes"].size(); ++i) {
        if (build["scenes"][i] == "scenes/LookAround.json") index = static_cast<int>(i);
    }
    // Fails both when the scene was not found, which leaves -1, and when it is first in the list.
    ASSERT_GT(index, 0) << "the look-around scene is in the build list, after the game's own";
    engine.LoadSceneNow(index);
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "walkers-look-around-test.png";
    std::string error;
    PixelImage image;
    ASSERT_TRUE(engine.System<RenderSystem>().CaptureScreenshot(file, 1, error)) << error;
    std::filesystem::remove(file);
    // Captures the last frame again, straight into memory, without running another one; the call
    // before it covers the path that writes the file.
    ASSERT_TRUE(renderer.Capture(*engine.System<RenderSystem>().lastFrame(), 1, image, error)) << error;
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);

    std::map<int, int> colours;  // 4 bits a channel
    long long brightness = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const glm::ivec3 c(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]);
        // Packs the top four bits of each channel into one key, so near-equal shades count as one:
        // (255, 128, 0) becomes 0xF80. There are 4096 possible keys.
        colours[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)]++;
        brightness += Luminance(c);
    }
    const long long pixels = static_cast<long long>(image.width) * image.height;
    int commonest = 0;
    for (const auto& [colour, count] : colours) commonest = std::max(commonest, count);
    EXPECT_GT(colours.size(), 200u);
    // No single shade may fill a quarter of the picture, 129600 of its 518400 pixels, as a blank
    // or nearly blank frame would.
    EXPECT_LT(commonest, pixels / 4);
    EXPECT_GT(brightness / pixels, 140);  // bright, as the look asks
    // The sky sits above the horizon: bluer at the very top than at the haze just above the water.
    const auto top = glm::ivec3(image.pixels[(540 * 1 + 270) * 4], image.pixels[(540 * 1 + 270) * 4 + 1],
                                image.pixels[(540 * 1 + 270) * 4 + 2]);
    // The pixel is the middle one of the second stored row. Its index relies on the width of 540
    // asserted above and on rows being stored from the top, whereas `At` counts y from the bottom.
    EXPECT_GT(top.b, top.r);
    // Detaches the renderer while it is still alive, so the engine holds no pointer to it during
    // its own teardown.
    engine.System<RenderSystem>().SetRenderer(nullptr);
}

}  // namespace
