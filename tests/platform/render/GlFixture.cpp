/*
 * Sets up a real window, renderer and engine for a test, then helps it build scenes and read
 * pixels back. Order matters: the window comes before the renderer, which needs its dialect, and
 * the render system is handed the renderer once that exists. Shot runs a frame, writes a PNG and
 * loads it again; At then reads colours from the result.
 */
#include "platform/render/GlFixture.h"

#include <cstdlib>
#include <filesystem>

#include <stb_image.h>

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenCapture.h"
#include "platform/scene/Transform.h"

namespace RenderTest {

using namespace Platform;

void GlFixture::SetUp() {
    CoreFixture::SetUp();
    // Explicitly: with no display and no driver named, SDL would pick this one silently anyway.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.offscreen = true;
    options.width = 160;
    options.height = 120;
    _window = std::make_unique<SdlWindow>(options);
    _renderer = std::make_unique<GlRenderer>(std::filesystem::path(WALKERS_ASSETS_DIR) / "shaders",
                                             _window->dialect());
    engine().System<RenderSystem>().SetRenderer(_renderer.get());
    Screen::SetResolution(160, 120);
}

// Undoes SetUp backwards: the render system holds a plain pointer, so it is detached before the
// renderer is destroyed, and the renderer goes while its window still exists. _materials lives
// until the fixture itself is destroyed, after this has run.
void GlFixture::TearDown() {
    engine().System<RenderSystem>().SetRenderer(nullptr);
    _renderer.reset();
    _window.reset();
    CoreFixture::TearDown();
}

PixelImage GlFixture::Shot(int superSize) {
    Tick();
    const std::filesystem::path file = _assets / ("shot" + std::to_string(++_shots) + ".png");
    std::string error;
    PixelImage image;
    if (!ScreenCapture::CaptureScreenshot(file.string(), superSize, error)) {
        ADD_FAILURE() << error;
        return image;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb for RGBA whatever the file holds, which fixes the stride that At relies
    // on.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        ADD_FAILURE() << "unreadable PNG " << file;
        return image;
    }
    image.width = w;
    image.height = h;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

glm::ivec3 GlFixture::At(const PixelImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        ADD_FAILURE() << "pixel " << x << ", " << y << " is off the image";
        // A real channel is never negative, so this result cannot match an expected colour.
        return glm::ivec3(-1);
    }
    // Rows are stored top first while y counts from the bottom: in a 120-row image y = 0 is row
    // 119.
    const std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
    const std::uint8_t* p = image.pixels.data() + (row * image.width + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

Camera* GlFixture::MakeCamera(const glm::vec3& position, const glm::vec3& euler) {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag(Camera::kMainCameraTag);
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(euler);
    auto* camera = go->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color{0, 0, 0, 1};
    return camera;
}

Material* GlFixture::MakeMaterial(const glm::vec4& color, bool lit, bool transparent) {
    auto material = std::make_unique<Material>();
    material->color = Color{color.r, color.g, color.b, color.a};
    material->lit = lit;
    material->transparent = transparent;
    // Growing the vector moves the unique_ptrs, not the materials, so pointers handed out earlier
    // stay valid.
    _materials.push_back(std::move(material));
    return _materials.back().get();
}

MeshRenderer* GlFixture::MakeRenderer(PrimitiveType mesh, Material* material, const glm::vec3& position,
                                      const glm::vec3& size) {
    GameObject* go = GameObject::Create("Renderer");
    go->transform().SetPosition(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->size = size;
    r->material = material;
    return r;
}

}  // namespace RenderTest
