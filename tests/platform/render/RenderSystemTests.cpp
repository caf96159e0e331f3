/*
 * Checks how a scene becomes a RenderFrame and when that frame reaches a renderer. Most tests
 * build objects through the fixture's helpers, then either call BuildFrame directly and inspect
 * its batches, instances and canvases, or attach a FakeRenderer and drive the engine with Tick
 * while counting draws. Small components and UI sources supply exactly known motion and draws, so
 * expected values can be worked out by hand. Renderers and UI sources are locals handed over by
 * address, so each test detaches them before they go out of scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/input/Screen.h"
#include "platform/loop/Motion.h"
#include "platform/loop/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/ScreenRest.h"
#include "platform/render/Texture.h"
#include "platform/scene/CoreFixture.h"
#include "platform/ui/UiDrawList.h"

namespace {

using namespace Platform;

/// Stands in for the GL renderer: counts what it is asked to do.
class FakeRenderer final : public Renderer {
public:
    int rendered = 0;
    int capturedScale = 0;
    void Render(const RenderFrame&) override { ++rendered; }
    bool Capture(const RenderFrame& frame, int scale, PixelImage& image, std::string&) override {
        capturedScale = scale;
        image.width = frame.width * scale;
        image.height = frame.height * scale;
        // Four bytes a pixel, all the same value: the captures need a correctly sized image to
        // write to disk, not a meaningful picture.
        image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 4, 200);
        return true;
    }
};

// Moves one unit along x in each fixed step, so the body's x equals the number of steps run so
// far. The interpolation test reads its expected positions from that.
class StepRight final : public Component {
public:
    PLATFORM_TYPE(StepRight)

protected:
    void FixedUpdate() override { transform().SetPosition(transform().position() + glm::vec3(1, 0, 0)); }
};

class RenderSystemTest : public CoreTest::CoreFixture {
protected:
    RenderSystem& render() { return engine().System<RenderSystem>(); }

    Camera* MakeCamera() {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag(Camera::kMainCameraTag);
        go->transform().SetPosition({0, 5, -10});
        return go->AddComponent<Camera>();
    }

    MeshRenderer* MakeRenderer(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        auto* r = go->AddComponent<MeshRenderer>();
        // Every renderer made here points at the fixture's one material, so tests tell them apart
        // by colour instead.
        r->material = &_material;
        return r;
    }

    // The world position the frame draws the renderer's mesh at (its model matrix's translation).
    glm::vec3 DrawnAt(const RenderFrame& frame, const MeshRenderer& renderer) {
        // Instances are matched to a renderer by exact colour, and the first match wins. A test
        // must therefore give each renderer it asks about a colour of its own.
        const glm::vec4 tint(renderer.color.r, renderer.color.g, renderer.color.b, renderer.color.a);
        for (const InstanceData& i : frame.instances) {
            if (i.color == tint) return glm::vec3(i.model[3]);
        }
        // Records the failure but does not stop the test; the origin returned below only lets the
        // caller carry on.
        ADD_FAILURE() << "not drawn";
        return glm::vec3(0.0f);
    }

    Material _material;
};

TEST_F(RenderSystemTest, AuthoredSceneIsCollectedIntoSortedBatches) {
    WriteAsset("materials/Solid.json", R"({"color": "#FF0000"})");
    WriteAsset("materials/Ghost.json", R"({"color": "#00FF0080", "transparent": true})");
    // The culling mask 4294967279 is 0xFFFFFFEF, every bit set except bit 4, so this camera sees
    // all layers but the one "Hidden layer" is on. The objects without a material, on the hidden
    // layer or inactive must leave no trace in the frame.
    Template& t = WriteTemplate("scene.json", R"({"name": "root", "children": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 6, -8], "rotation": [35, 0, 0],
         "components": [{"type": "Camera", "cullingMask": 4294967279}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 0.5}]},
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": "materials/Solid.json"}]},
        {"name": "B", "position": [1, 0, 0],
         "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": "materials/Solid.json"}]},
        {"name": "C", "position": [2, 0, 0],
         "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": "materials/Solid.json"}]},
        {"name": "Ghost", "components": [{"type": "MeshRenderer", "mesh": "Box", "material": "materials/Ghost.json"}]},
        {"name": "No material", "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
        {"name": "Hidden layer", "layer": 4,
         "components": [{"type": "MeshRenderer", "mesh": "Box", "material": "materials/Solid.json"}]},
        {"name": "Inactive", "active": false,
         "components": [{"type": "MeshRenderer", "mesh": "Box", "material": "materials/Solid.json"}]}
    ]})");
    Instantiate(t);
    RenderFrame frame;
    render().BuildFrame(frame, 540, 960);
    ASSERT_EQ(frame.cameras.size(), 1u);
    const CameraFrame& view = frame.cameras[0];
    // A, B and C share a mesh and a material and so collapse into one batch of three instances;
    // Ghost makes the second. That is also why the frame holds 3 + 1 = 4 instances.
    ASSERT_EQ(view.batches.size(), 2u);
    EXPECT_EQ(view.batches[0].instanceCount, 3u);
    EXPECT_EQ(view.batches[0].queue, RenderQueue::Opaque);
    EXPECT_EQ(view.batches[1].queue, RenderQueue::Transparent);
    EXPECT_FALSE(view.batches[1].castShadows);
    EXPECT_EQ(frame.instances.size(), 4u);

    ASSERT_TRUE(frame.light.present);
    EXPECT_NEAR(frame.light.color.r, 0.5f, 1e-5f);
    // A pitch of 50 degrees gives y = -sin(50°), about -0.77; the yaw of 30 degrees does not
    // change it.
    EXPECT_LT(frame.light.direction.y, -0.7f);  // pitched 50 degrees down
    // The shadow map is fitted around the casters: each sphere's centre lands inside it.
    ASSERT_TRUE(view.shadows);
    // The spheres stand at x = 0, 1 and 2, so the loop index doubles as the position. After the
    // divide by w, inside the map means between -1 and 1 on each axis.
    for (int i = 0; i < 3; ++i) {
        const glm::vec4 clip = view.shadowMatrix * glm::vec4(static_cast<float>(i), 0, 0, 1);
        for (int axis = 0; axis < 3; ++axis) EXPECT_LT(std::abs(clip[axis] / clip.w), 1.0f);
    }
}

TEST_F(RenderSystemTest, BodiesAreDrawnBetweenTheirLastTwoFixedSteps) {
    MakeCamera();
    GameObject* body = GameObject::Create("Body");
    auto* rb = body->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the body is moved by StepRight alone, which keeps its
    // position a whole number.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    body->AddComponent<StepRight>();
    MeshRenderer* part = MakeRenderer("Part", &body->transform());
    part->transform().SetLocalPosition({0, 1, 0});
    part->color = Color{0.5f, 0.5f, 0.5f, 1};
    MeshRenderer* still = MakeRenderer("Still");
    still->transform().SetPosition({7, 0, 0});
    still->color = Color{0.25f, 0.25f, 0.25f, 1};

    RenderFrame frame;
    render().BuildFrame(frame, 540, 960);  // the body is followed from here, at x = 0
    int steps = 0;
    for (int f = 1; f <= 12; ++f) {
        // Read before the tick, because the tick adds its frame time to the accumulator and takes
        // the fixed steps out of it.
        const double before = engine().time().fixedAccumulator;
        Tick(1);
        // Works out how many 0.02 s steps this 1/60 s frame runs. From an empty accumulator, frame
        // 1 holds 0.0167 s and runs none; frame 2 reaches 0.0333 s, runs one and keeps 0.0133 s.
        // The 1e-9 matters when the sum lands right on a step, as in frame 6 (0.1 s, five steps),
        // where rounding could otherwise lose one.
        steps += static_cast<int>((before + 1.0 / 60.0 + 1e-9) / 0.02);
        render().BuildFrame(frame, 540, 960);
        const float blend = static_cast<float>(engine().time().fixedAccumulator / 0.02);
        SCOPED_TRACE("frame " + std::to_string(f) + ", " + std::to_string(steps) + " steps, blend " +
                     std::to_string(blend));
        // The transform itself must stay on whole steps: the blended position belongs to the frame
        // and is not written back to the body.
        ASSERT_FLOAT_EQ(body->transform().position().x, static_cast<float>(steps));
        // Drawing runs one step behind the simulation, moving from the previous step's position to
        // the latest by the blend. In frame 3, two steps have run and 0.01 s is left, so the blend
        // is 0.5 and the body is drawn at 1.5. Before the first step there is nothing to blend.
        const float expected = steps == 0 ? 0.0f : static_cast<float>(steps - 1) + blend;
        const glm::vec3 drawn = DrawnAt(frame, *part);
        EXPECT_NEAR(drawn.x, expected, 1e-4f);
        EXPECT_NEAR(drawn.y, 1.0f, 1e-5f);  // the part keeps its place on the body
        // With no Rigidbody above it, this renderer is drawn exactly at its transform, hence the
        // exact comparison.
        EXPECT_EQ(DrawnAt(frame, *still), glm::vec3(7, 0, 0));
    }
    // Moved outside the fixed steps: drawn exactly where it was put.
    body->transform().SetPosition({100, 0, 0});
    render().BuildFrame(frame, 540, 960);
    // The jump is not blended from the old position, and the part keeps its local offset of 1 in
    // y.
    EXPECT_EQ(DrawnAt(frame, *part), glm::vec3(100, 1, 0));
}

class TwoCanvases final : public UiDrawSource {
public:
    void CollectUiDraws(int width, int height, std::vector<UiCanvasDraw>& out) override {
        askedWidth = width;
        askedHeight = height;
        // Handed over in descending order, so the ascending order in the frame can only come from
        // sorting.
        for (int order : {5, -1}) {
            UiCanvasDraw c;
            c.sortingOrder = order;
            out.push_back(c);
        }
        UiCanvasDraw world;
        world.worldSpace = true;
        out.push_back(world);
    }
    int askedWidth = 0, askedHeight = 0;
};

TEST_F(RenderSystemTest, CanvasesComeFromTheUiSourceInSortingOrder) {
    MakeCamera();
    TwoCanvases ui;
    engine().SetUiDrawSource(&ui);
    RenderFrame frame;
    render().BuildFrame(frame, 300, 600);
    // Detached before the checks, since a failing ASSERT leaves the test at once and would
    // otherwise leave the engine pointing at a destroyed local.
    engine().SetUiDrawSource(nullptr);
    EXPECT_EQ(ui.askedWidth, 300);
    EXPECT_EQ(ui.askedHeight, 600);
    ASSERT_EQ(frame.screenCanvases.size(), 2u);
    // The screen and world lists hold indices into frame.ui rather than canvases. World-space
    // canvases are listed per camera, screen-space ones once for the frame.
    EXPECT_EQ(frame.ui[frame.screenCanvases[0]].sortingOrder, -1);
    EXPECT_EQ(frame.ui[frame.screenCanvases[1]].sortingOrder, 5);
    ASSERT_EQ(frame.cameras[0].worldCanvases.size(), 1u);
    EXPECT_TRUE(frame.ui[frame.cameras[0].worldCanvases[0]].worldSpace);
}

TEST_F(RenderSystemTest, HeadlessCollectsNothingAndCapturesFailSaying) {
    MakeCamera();
    MakeRenderer("Box");
    Tick(3);
    EXPECT_EQ(render().lastFrame(), nullptr);
    EXPECT_FALSE(ScreenCapture::IsAvailable());
    const std::filesystem::path file = _assets / "shot.png";
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(file.string()));
    EXPECT_FALSE(std::filesystem::exists(file));
    // Exactly one error: the failed capture reports it, while merely asking IsAvailable adds none.
    EXPECT_EQ(ErrorsContaining("no renderer"), 1);
}

TEST_F(RenderSystemTest, ARendererDrawsEveryFrameAndCapturesAtTheAskedScale) {
    MakeCamera();
    MakeRenderer("Box");
    FakeRenderer fake;
    render().SetRenderer(&fake);
    Screen::SetResolution(40, 30);
    struct Case {
        const char* file;
        int superSize;
        int expectedScale;
    };
    // Asked before any frame is drawn, a capture collects one first.
    const Case cases[] = {{"first.png", 1, 1}, {"double.png", 2, 2}, {"below one.png", 0, 1}};
    // A superSize below one is raised to one, so 0 still captures at the screen's own size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = _assets / c.file;
        EXPECT_TRUE(ScreenCapture::CaptureScreenshot(file.string(), c.superSize));
        EXPECT_EQ(fake.capturedScale, c.expectedScale);
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
    }
    Tick(4);
    // The three captures went through Capture and not Render, so only the four ticks count here.
    EXPECT_EQ(fake.rendered, 4);
    ASSERT_NE(render().lastFrame(), nullptr);
    EXPECT_EQ(render().lastFrame()->width, 40);

    std::string error;
    // The folder does not exist, so writing fails; this overload hands the reason back through the
    // string, and it must name the path.
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot((_assets / "no such folder" / "x.png").string(), 1, error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
    render().SetRenderer(nullptr);
}

// Reports motion while `moving`, changing nothing on the screen.
class Mover final : public Component {
public:
    PLATFORM_TYPE(Mover)
    bool moving = false;

protected:
    void Update() override {
        if (moving) Motion::Report();
    }
};

// One screen-space canvas drawing a texture.
class TexturedCanvas final : public UiDrawSource {
public:
    Texture texture;
    void CollectUiDraws(int, int, std::vector<UiCanvasDraw>& out) override {
        UiCanvasDraw& canvas = out.emplace_back();
        canvas.vertices.resize(3);
        canvas.indices = {0, 1, 2};
        canvas.commands.push_back({.texture = &texture, .indexCount = 3});
    }
};

TEST_F(RenderSystemTest, AStillScreenStopsDrawingOnceTheWaterRestsAndWakesAtOnce) {
    MakeCamera();
    MeshRenderer* box = MakeRenderer("Box");
    auto* mover = box->gameObject().AddComponent<Mover>();
    TexturedCanvas ui;
    engine().SetUiDrawSource(&ui);
    FakeRenderer fake;
    render().SetRenderer(&fake);
    render().SetRestWhenStill(true);
    Screen::SetResolution(40, 30);
    // The renderer uploads what it draws.
    const auto drawn = [&](int frames) {
        // Answers how many of the given ticks reached Render, which is how the test tells a drawn
        // frame from a skipped one.
        const int before = fake.rendered;
        for (int i = 0; i < frames; ++i) {
            Tick();
            // The fake uploads nothing, so the test marks the texture as uploaded itself.
            // Otherwise the case that bumps the version would leave it ahead of gpuVersion for
            // good, and the screen would keep finding a changed texture.
            ui.texture.gpuVersion = ui.texture.version;
        }
        return fake.rendered - before;
    };
    // The ripple time in frames, at 60 ticks a second. The checks stop two frames short of it and
    // then allow at most two draws in the next four, which leaves room for rounding at the
    // boundary.
    const int ripple = static_cast<int>(ScreenRest::kRippleSeconds * 60.0);
    EXPECT_EQ(drawn(ripple - 2), ripple - 2) << "the water ripples on after the start";
    EXPECT_LE(drawn(4), 2) << "and comes to rest";
    EXPECT_EQ(drawn(120), 0) << "a still screen draws nothing";
    const float stood = render().lastFrame()->time;

    struct Case {
        const char* what;
        std::function<void()> wake;
    };
    const Case cases[] = {
        {"something moved on the screen", [&] { box->transform().SetPosition({0, 0, 1}); }},
        {"motion reported", [&] { mover->moving = true; }},
        {"an input or window event", [&] { render().WakeScreen(); }},
        {"a texture changed in place", [&] { ++ui.texture.version; }},
        {"the screen's size", [&] { Screen::SetResolution(30, 40); }},
    };
    // The cases run in order on one scene, and each ends with the screen at rest again, which is
    // the state the next one needs to prove that its own change did the waking.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.wake();
        EXPECT_EQ(drawn(1), 1) << "the next frame is drawn";
        // Mover reports in every Update while the flag is set, so it must be cleared after one
        // frame or the ripple time would keep starting over.
        mover->moving = false;
        EXPECT_EQ(drawn(ripple - 2), ripple - 2) << "the water moves again";
        EXPECT_LE(drawn(4), 2);
        EXPECT_EQ(drawn(60), 0);
    }
    EXPECT_GT(render().lastFrame()->time, stood) << "the water's clock ran while it moved";

    // Offscreen runs draw every frame, the water on game time.
    render().SetRestWhenStill(false);
    EXPECT_EQ(drawn(10), 10);
    // With resting off, the frame's time must equal the game time again, even though the clock
    // stood still while the screen rested.
    EXPECT_FLOAT_EQ(render().lastFrame()->time, Time::GameTime());
    engine().SetUiDrawSource(nullptr);
    render().SetRenderer(nullptr);
}

TEST_F(RenderSystemTest, AuthoringMistakesNameTheFileAndTheField) {
    WriteAsset("materials/Typo.json", R"({"colour": "#FFFFFF"})");
    struct Case {
        const char* name;
        const char* component;
        const char* mention;
    };
    const Case cases[] = {
        {"unknown primitive", R"({"type": "MeshRenderer", "mesh": "Pyramid"})", "/components/0/mesh"},
        {"missing material", R"({"type": "MeshRenderer", "material": "materials/Nope.json"})", "no asset at"},
        {"misspelt material field", R"({"type": "MeshRenderer", "material": "materials/Typo.json"})",
         "colour"},
        {"unknown clear mode", R"({"type": "Camera", "clearFlags": "Skybox"})", "Skybox"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name for each case keeps one case from being answered with an asset loaded for
        // another.
        const std::string file = "bad" + std::to_string(++n) + ".json";
        WriteAsset(file, std::string(R"({"name": "x", "components": [)") + c.component + "]}");
        try {
            // Loading and instantiating both sit inside the try, so a mistake may surface at
            // either stage. Only a DataError counts; another exception type escapes and fails the
            // test.
            Instantiate(*engine().assets().Load<Template>(file));
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
}

}  // namespace
