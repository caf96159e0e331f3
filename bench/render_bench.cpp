// Rendering cost at the phone's 540x960: a level's floors, walls and water with shadows on, and 100 then
// 500 walker-sized figures of 10 parts each, drawn offscreen. Prints the median and 99th percentile frame
// time (collecting, drawing, presenting and waiting for the GPU to finish) and the draw calls. The two
// crowds are measured in alternating blocks of frames, so a busy spell of the machine weighs on both alike
// and the ratio stays meaningful.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/Bench.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"
#include "platform/window/SdlWindow.h"

namespace {

using namespace Platform;
using Bench::Clock;

/// Sways its figure a little every frame, so every part's matrix changes as a walking crowd's would.
class Sway final : public Component {
public:
    PLATFORM_TYPE(Sway)
    glm::vec3 home{0.0f};
    // In radians, advanced by 0.05 an update, so one full circle takes about 126 frames.
    float phase = 0.0f;

protected:
    void Update() override {
        phase += 0.05f;
        // The position is computed from home each time rather than added to the last one, so the
        // figure stays on a circle of radius 0.1 and never drifts. Moving the root carries its
        // parts along.
        transform().SetPosition(home + glm::vec3(0.1f * std::sin(phase), 0, 0.1f * std::cos(phase)));
    }
};

// Owns the materials while the renderers keep plain pointers to them, so it must outlive their
// last use. Holding each through a unique_ptr keeps its address fixed when the vector grows.
struct Palette {
    std::vector<std::unique_ptr<Material>> owned;
    Material* Make(const Color& color, bool water = false, bool flat = true) {
        auto m = std::make_unique<Material>();
        m->color = color;
        m->water = water;
        m->flatShading = flat;
        owned.push_back(std::move(m));
        return owned.back().get();
    }
};

// The position is relative to the parent. The renderer is returned so that a caller can change one
// setting in place, such as turning shadow casting off.
MeshRenderer* Part(Transform* parent, PrimitiveType mesh, Material* material, const glm::vec3& position,
                   const glm::vec3& size, const Color& tint = {}) {
    GameObject* go = GameObject::Create("part", parent);
    go->transform().SetLocalPosition(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->size = size;
    r->material = material;
    r->color = tint;
    return r;
}

void Level(Palette& palette) {
    Material* floor = palette.Make({0.96f, 0.87f, 0.72f, 1});
    Material* wall = palette.Make({0.85f, 0.73f, 0.56f, 1});
    Material* water = palette.Make({0.06f, 0.73f, 0.79f, 1}, true);
    GameObject* level = GameObject::Create("Level");
    // At y -0.45 the water lies below the floor tops: a slab centred at -0.3 and 0.6 high reaches
    // from -0.6 to 0.
    Part(&level->transform(), PrimitiveType::Plane, water, {0, -0.45f, 10}, {200, 1, 200})->castShadows =
        false;
    // Twelve floor slabs in a winding path, walls along their sides.
    for (int i = 0; i < 12; ++i) {
        // Three columns at x -5.5, 0 and 5.5, and four rows 7.5 apart. Slab 7 has i % 3 = 1 and i
        // / 3 = 2, which gives x 0 and z 11; the row relies on the integer division happening
        // before the cast.
        const float x = static_cast<float>((i % 3) - 1) * 5.5f;
        const float z = static_cast<float>(i / 3) * 7.5f - 4.0f;
        Part(&level->transform(), PrimitiveType::RoundedBox, floor, {x, -0.3f, z}, {5, 0.6f, 7});
        // Half the wall's 0.4 width added to the 2.3 offset makes 2.5, so its outer face is flush
        // with the edge of the 5 wide slab.
        Part(&level->transform(), PrimitiveType::RoundedBox, wall, {x - 2.3f, 0.45f, z}, {0.4f, 0.9f, 6.8f});
        Part(&level->transform(), PrimitiveType::RoundedBox, wall, {x + 2.3f, 0.45f, z}, {0.4f, 0.9f, 6.8f});
    }
}

// Tops the crowd up to `count` figures, in the look-around scene's walker build.
void AddFigures(Material* skin, Material* face, int count, std::vector<GameObject*>& made) {
    const Color colours[] = {
        {0.24f, 0.55f, 1, 1}, {1, 0.37f, 0.64f, 1}, {1, 0.77f, 0.24f, 1}, {0.21f, 0.79f, 0.42f, 1}};
    // Starting at the current size adds only the missing figures; a count already reached adds
    // none.
    for (int i = static_cast<int>(made.size()); i < count; ++i) {
        GameObject* root = GameObject::Create("figure");
        // A grid over the four middle floors, about a walker's width apart.
        const glm::vec3 home(static_cast<float>(i % 25) * 0.55f - 6.6f, 0.0f,
                             static_cast<float>(i / 25) * 0.55f);
        root->transform().SetPosition(home);
        auto* sway = root->AddComponent<Sway>();
        sway->home = home;
        // A different starting phase for each figure keeps neighbours from swaying in step.
        sway->phase = static_cast<float>(i);
        const Color c = colours[i % 4];
        Transform* t = &root->transform();
        // The body parts share one skin material and get their colour as a tint, so four colours
        // need no further materials. The three face parts use the other material and cast no
        // shadows.
        Part(t, PrimitiveType::Capsule, skin, {0, 0.3f, 0}, {0.34f, 0.42f, 0.3f}, c);
        Part(t, PrimitiveType::Sphere, skin, {0, 0.72f, 0}, {0.46f, 0.44f, 0.44f}, c);
        Part(t, PrimitiveType::Sphere, face, {-0.09f, 0.76f, 0.2f}, {0.08f, 0.1f, 0.05f})->castShadows =
            false;
        Part(t, PrimitiveType::Sphere, face, {0.09f, 0.76f, 0.2f}, {0.08f, 0.1f, 0.05f})->castShadows = false;
        Part(t, PrimitiveType::Box, face, {0, 0.64f, 0.205f}, {0.1f, 0.025f, 0.03f})->castShadows = false;
        Part(t, PrimitiveType::Capsule, skin, {-0.23f, 0.33f, 0}, {0.1f, 0.3f, 0.1f}, c);
        Part(t, PrimitiveType::Capsule, skin, {0.23f, 0.33f, 0}, {0.1f, 0.3f, 0.1f}, c);
        Part(t, PrimitiveType::Capsule, skin, {-0.08f, 0.08f, 0}, {0.12f, 0.2f, 0.12f}, c);
        Part(t, PrimitiveType::Capsule, skin, {0.08f, 0.08f, 0}, {0.12f, 0.2f, 0.12f}, c);
        Part(t, PrimitiveType::Cone, skin, {0, 0.97f, -0.02f}, {0.12f, 0.14f, 0.12f}, c);
        made.push_back(root);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    // In full mode each crowd gets 10 blocks of 20 frames, 200 samples. Short mode cuts this to 2
    // warm-up frames and one block of 2 frames per crowd.
    const int warmUpFrames = Bench::Runs(30), blocks = Bench::Runs(10, 1) /* per crowd, alternating */,
              framesPerBlock = Bench::Runs(20);
    // Has to be set before the window is constructed, since SDL reads it when it starts its video
    // driver. The 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.offscreen = true;
    SdlWindow window(options);
    GlRenderer renderer(std::filesystem::path(WALKERS_ASSETS_DIR) / "shaders", window.dialect());
    Engine engine({.assetsRoot = WALKERS_ASSETS_DIR});
    engine.System<RenderSystem>().SetRenderer(&renderer);

    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag(Camera::kMainCameraTag);
    camera->transform().SetPosition({0, 11, -9});
    camera->transform().SetEulerAngles({45, 0, 0});
    camera->AddComponent<Camera>()->fieldOfView = 60;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({45, 35, 0});
    sun->AddComponent<Light>();
    GameObject::Create("Environment")->AddComponent<Environment>();
    Palette palette;
    Level(palette);

    Material* skin = palette.Make({1, 1, 1, 1}, false, false);
    Material* face = palette.Make({0.17f, 0.18f, 0.26f, 1});
    face->lit = false;
    std::vector<GameObject*> figures;
    AddFigures(skin, face, 500, figures);
    const int counts[2] = {100, 500};
    std::vector<double> ms[2];
    int calls[2] = {0, 0};
    // All 500 figures exist from the start and a crowd is chosen by activating the first `count`,
    // so switching creates and destroys nothing.
    auto show = [&](int count) {
        for (int i = 0; i < static_cast<int>(figures.size()); ++i) figures[i]->SetActive(i < count);
    };
    // Both crowds are drawn before any timing, so costs of first use do not land in the samples of
    // whichever comes first.
    for (int round = 0; round < 2; ++round) {
        show(counts[round]);
        for (int i = 0; i < warmUpFrames; ++i) {
            engine.Frame(1.0f / 60.0f);
            window.Swap();
        }
    }
    // Even blocks show 100 figures, odd ones 500.
    for (int block = 0; block < 2 * blocks; ++block) {
        const int round = block % 2;
        show(counts[round]);
        engine.Frame(1.0f / 60.0f);  // the switch's own frame is not measured
        window.Swap();
        // Waiting here drains the switch frame's GPU work, which would otherwise be charged to the
        // first timed frame.
        renderer.Finish();
        for (int i = 0; i < framesPerBlock; ++i) {
            const Clock::time_point start = Clock::now();
            engine.Frame(1.0f / 60.0f);
            window.Swap();
            renderer.Finish();
            ms[round].push_back(Bench::Ms(Clock::now() - start));
        }
        // Taken from the block's last frame and overwritten by the crowd's next block, so the last
        // one is printed.
        calls[round] = renderer.stats().drawCalls;
    }
    double medians[2] = {0, 0};
    for (int round = 0; round < 2; ++round) {
        std::vector<double>& m = ms[round];
        // The percentile below is read by index, so the samples must be in order: 200 samples give
        // index 198, and short mode's 2 give index 1, the slower one.
        std::sort(m.begin(), m.end());
        medians[round] = Bench::Median(m);
        std::printf("render figures=%d: median %.2f ms, p99 %.2f ms, draw calls %d\n", counts[round],
                    medians[round], m[static_cast<std::size_t>(static_cast<double>(m.size()) * 0.99)],
                    calls[round]);
    }
    // 5.00 would mean cost in proportion to the figures; the level is drawn in both cases, so its
    // fixed share pulls the ratio down.
    std::printf("render scaling 500/100: %.2f\n", medians[1] / medians[0]);
    engine.System<RenderSystem>().SetRenderer(nullptr);
    // The palette was declared after the engine and is destroyed before it, so the engine is shut
    // down here while the materials still exist.
    engine.Shutdown();
    return 0;
}
