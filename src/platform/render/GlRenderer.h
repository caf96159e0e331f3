#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/ShaderSource.h"

namespace Platform {

/// Draws frames with OpenGL 3.3 core (or OpenGL ES 3.0) through libepoxy; the only code that touches GL.
/// A frame: per camera a shadow pass into a depth map, then into a multisampled target the sky, opaque
/// and water batches (one instanced call each), blended batches back to front, world-space canvases and
/// particles; then the screen-space canvases by sorting order; then the target is resolved into the
/// window's back buffer. Every pass sets the state it needs, so nothing leaks from one draw to the next.
///
/// UI textures are uploaded when first drawn and again when their `version` moves on; a texture not drawn
/// for a while is let go (and uploaded again if it comes back). Texture coordinates (0, 0) are the first
/// pixel of the first row (the top left of the image).
class GlRenderer final : public Renderer {
public:
    /// Needs a current context of the given dialect. Compiles the shaders under `shaderFolder`; a shader
    /// that does not compile or link is a `FatalError` with the driver's log.
    explicit GlRenderer(const std::filesystem::path& shaderFolder,
                        ShaderDialect dialect = ShaderDialect::Desktop);
    /// Needs the same context current.
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(const RenderFrame& frame) override;
    bool Capture(const RenderFrame& frame, int scale, PixelImage& image, std::string& error) override;
    RenderStats stats() const override;

    /// Fills the window's back buffer with one colour: the launch frame, shown while the shaders build and
    /// the first scene loads. Needs only a current context.
    static void ClearScreen(int width, int height, float red, float green, float blue);

    /// Waits until every submitted command has been carried out (benchmarks).
    void Finish();
    /// Multisampling of the frame (1: off); 4 by default, lowered to what the driver offers.
    void SetSamples(int samples);
    /// Draws from now on with the tier's settings (`SettingsOf`); high until told otherwise. Screenshots
    /// show the tier too, drawn at its buffer scale and stretched to their size.
    void SetQuality(QualityTier tier);
    std::optional<QualityTier> quality() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Platform
