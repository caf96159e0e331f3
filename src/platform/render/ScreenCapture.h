#pragma once

#include <string>

namespace Platform {

/// Pictures of the screen.
class ScreenCapture {
public:
    /// Writes the frame last drawn to `filename` as a PNG of the screen's size times `superSize` (values
    /// below 1 count as 1), drawn again at that size, so it is sharp rather than stretched. The folder must
    /// exist. Gives false, with an error line logged, when the run has no renderer (headless) or the file
    /// cannot be written.
    static bool CaptureScreenshot(const std::string& filename, int superSize = 1);
    /// The same, giving the reason of a failure in `error` instead of logging it.
    static bool CaptureScreenshot(const std::string& filename, int superSize, std::string& error);
    /// Whether this run draws, so captures can work.
    static bool IsAvailable();
};

}  // namespace Platform
