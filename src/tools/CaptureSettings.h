#pragma once

#include "core/SingletonScriptable.h"
#include "platform/input/KeyCode.h"

namespace Hypercasual::Template::Capture {

/// The keys of the capture tools: screenshots (`ScreenshotKeyCode`, also the key of `ScreenshotMaker`)
/// and the screenshots' resolution multiplier; `VideoKeyCode` is kept for a video capture that does not
/// exist yet.
class CaptureSettings final : public Utilities::SingletonScriptable<CaptureSettings> {
public:
    PLATFORM_TYPE(CaptureSettings)

    Platform::KeyCode ScreenshotKeyCode() const { return _screenshotKeyCode; }
    Platform::KeyCode VideoKeyCode() const { return _videoKeyCode; }
    /// Factor by which a screenshot's resolution is multiplied; values below 1 count as 1.
    int SuperSize() const { return superSize; }

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::KeyCode _screenshotKeyCode = Platform::KeyCode::None;
    Platform::KeyCode _videoKeyCode = Platform::KeyCode::None;
    int superSize = 1;
};

}  // namespace Hypercasual::Template::Capture
