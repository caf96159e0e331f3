#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/scene/CoreFixture.h"
#include "platform/window/SdlWindow.h"

namespace RenderTest {

/// A real renderer drawing through SDL's offscreen driver (no display), over a `CoreFixture` engine. The
/// screen is 160x120 unless a test says otherwise; `Shot` captures through the PNG path and reads it back.
class GlFixture : public CoreTest::CoreFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs a frame and captures it as the game's screenshot command does.
    Platform::PixelImage Shot(int superSize = 1);
    /// RGB of a pixel with the origin at the bottom left, as screen points are.
    static glm::ivec3 At(const Platform::PixelImage& image, int x, int y);
    static glm::ivec3 At(const Platform::PixelImage& image, const glm::vec2& p) {
        return At(image, static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Platform::Camera* MakeCamera(const glm::vec3& position, const glm::vec3& euler);
    /// A material the test keeps; unlit ones draw their exact colour.
    Platform::Material* MakeMaterial(const glm::vec4& color, bool lit = false, bool transparent = false);
    Platform::MeshRenderer* MakeRenderer(Platform::PrimitiveType mesh, Platform::Material* material,
                                         const glm::vec3& position, const glm::vec3& size = glm::vec3(1.0f));

    std::unique_ptr<Platform::SdlWindow> _window;
    std::unique_ptr<Platform::GlRenderer> _renderer;
    std::vector<std::unique_ptr<Platform::Material>> _materials;
    int _shots = 0;
};

}  // namespace RenderTest
