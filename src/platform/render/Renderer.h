#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace Platform {

struct RenderFrame;

/// An RGBA8 picture, rows from the top.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// What the last drawn frame cost.
struct RenderStats {
    int drawCalls = 0;
    int batches = 0;
    int instances = 0;
    int particles = 0;
};

/// Draws collected frames. The GL renderer is the only code that touches GL; the null renderer of headless
/// runs draws nothing and asks for no frames, so nothing is collected either.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// False when frames are not wanted (headless): the render system then collects nothing.
    virtual bool NeedsFrames() const { return true; }
    /// Draws the frame into the window's back buffer (the caller presents it).
    virtual void Render(const RenderFrame& frame) = 0;
    /// Draws the frame again off screen at `scale` times its size and reads it back. False, with `error`
    /// set, when that cannot be done.
    virtual bool Capture(const RenderFrame& frame, int scale, PixelImage& image, std::string& error) = 0;
    virtual RenderStats stats() const { return {}; }
    /// The tier it draws at; nothing when it draws nothing.
    virtual std::optional<QualityTier> quality() const { return std::nullopt; }
};

/// Headless: no drawing, no GL.
class NullRenderer final : public Renderer {
public:
    bool NeedsFrames() const override { return false; }
    void Render(const RenderFrame&) override {}
    bool Capture(const RenderFrame&, int, PixelImage&, std::string& error) override {
        error = "this run has no renderer (headless)";
        return false;
    }
};

}  // namespace Platform
