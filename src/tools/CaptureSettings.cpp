/*
 * Binds the capture settings to their authored names; the codec include lets key codes be read and
 * written.
 */
#include "tools/CaptureSettings.h"

#include "platform/data/Reflect.h"
#include "platform/input/KeyCodeCodec.h"

namespace Hypercasual::Template::Capture {

void CaptureSettings::Reflect(Platform::Fields& f) {
    f("_screenshotKeyCode", _screenshotKeyCode)("_videoKeyCode", _videoKeyCode)("superSize", superSize);
}

}  // namespace Hypercasual::Template::Capture
