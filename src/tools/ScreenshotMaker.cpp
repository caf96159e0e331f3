/*
 * Takes screenshots into time-stamped PNG files. A key press and a direct call both end in
 * Capture, which builds the name, makes the folder, picks a free name and only then has the screen
 * written. A failure is logged and gives an empty path.
 */
#include "tools/ScreenshotMaker.h"

#include <chrono>
#include <system_error>

#include "platform/data/Reflect.h"
#include "platform/input/KeyCodeCodec.h"
#include "platform/input/Input.h"
#include "platform/loop/Log.h"
#include "platform/render/ScreenCapture.h"

using Platform::Log;

void ScreenshotMaker::Reflect(Platform::Fields& f) {
    f("keyCode", keyCode)("superSize", superSize);
}

void ScreenshotMaker::Awake() {
    // An inactive object gets no updates, so the key is dead until something switches the object
    // on.
    gameObject().SetActive(false);
}

void ScreenshotMaker::Update() {
    if (keyCode != Platform::KeyCode::None && Platform::Input::GetKeyDown(keyCode)) Screenshot();
}

void ScreenshotMaker::Screenshot() {
    Capture(superSize);
}

std::string ScreenshotMaker::FileName(const std::tm& localTime) {
    // The stamp takes 19 characters for a four-digit year; strftime gives 0 when the text does not
    // fit, and the fixed name stands in.
    char text[64];
    // The 24-hour clock: on the 12-hour one, a shot taken twelve hours after another replaced it.
    if (std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &localTime) == 0) return "screenshot.png";
    return std::string(text) + ".png";
}

std::filesystem::path ScreenshotMaker::FreeName(const std::filesystem::path& folder, const std::string& name) {
    // Two shots in the same second each keep their picture: the later ones count on from _2.
    const std::filesystem::path stem = std::filesystem::path(name).stem();
    std::filesystem::path candidate = folder / name;
    std::error_code ec;
    // symlink_status does not follow links, so even a link to nothing counts as a taken name. With
    // a.png and a_2.png present, the result is a_3.png.
    for (int n = 2; std::filesystem::symlink_status(candidate, ec).type() != std::filesystem::file_type::not_found;
         ++n)
        candidate = folder / (stem.string() + "_" + std::to_string(n) + ".png");
    return candidate;
}

std::filesystem::path ScreenshotMaker::Capture(int superSize, const std::filesystem::path& base) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = FileName(local);
    // With an empty base this is a relative path, so it lies under the working directory.
    const std::filesystem::path folder = base / kFolder;
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("Screenshot failed - cannot create {}: {}", folder.string(), ec.message());
        return {};
    }
    const std::filesystem::path file = FreeName(folder, name);
    std::string error;
    if (!Platform::ScreenCapture::CaptureScreenshot(file.string(), superSize, error)) {
        Log::Error("Screenshot failed - {}", error);
        return {};
    }
    Log::Info("Screenshot captured - {}", file.filename().string());
    return file;
}
