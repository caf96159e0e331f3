#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Capture {

/// The capture tool of `CaptureSettings`: its screenshot key takes a screenshot as `ScreenshotMaker` does,
/// at the settings' `SuperSize`, unless Right Shift is held (kept free for other tools' key combinations).
/// The video key has no capture behind it yet.
class CaptureScreenshot final : public Utilities::SingletonMono<CaptureScreenshot> {
public:
    PLATFORM_TYPE(CaptureScreenshot)

    void Screenshot();

protected:
    void Update() override;
};

}  // namespace Hypercasual::Template::Capture
