/*
 * Forwards static capture calls to the current engine's render system. The logging overload wraps
 * the one that reports through `error`, so both fail for the same reasons.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/render/RenderSystem.h"

namespace Platform {

bool ScreenCapture::CaptureScreenshot(const std::string& filename, int superSize) {
    std::string error;
    if (CaptureScreenshot(filename, superSize, error)) return true;
    Log::Error("Screen capture to '{}' failed: {}", filename, error);
    return false;
}

bool ScreenCapture::CaptureScreenshot(const std::string& filename, int superSize, std::string& error) {
    return Engine::Current().System<RenderSystem>().CaptureScreenshot(filename, superSize, error);
}

bool ScreenCapture::IsAvailable() {
    // An engine with no render system counts as unavailable, as does a renderer that wants no
    // frames.
    const RenderSystem* system = Engine::Current().FindSystem<RenderSystem>();
    return system && system->renderer().NeedsFrames();
}

}  // namespace Platform
