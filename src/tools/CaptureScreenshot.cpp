/*
 * Polls the configured screenshot key each frame and passes the shot to ScreenshotMaker at the
 * settings' multiplier.
 */
#include "tools/CaptureScreenshot.h"

#include "platform/input/Input.h"
#include "tools/CaptureSettings.h"
#include "tools/ScreenshotMaker.h"

namespace Hypercasual::Template::Capture {

void CaptureScreenshot::Update() {
    // Right Shift is tested first, so no key press counts while it is held.
    if (Platform::Input::GetKey(Platform::KeyCode::RightShift)) return;
    const Platform::KeyCode key = CaptureSettings::Required().ScreenshotKeyCode();
    if (key != Platform::KeyCode::None && Platform::Input::GetKeyDown(key)) Screenshot();
}

void CaptureScreenshot::Screenshot() {
    ScreenshotMaker::Capture(CaptureSettings::Required().SuperSize());
}

}  // namespace Hypercasual::Template::Capture
