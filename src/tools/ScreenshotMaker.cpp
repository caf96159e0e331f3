#include "tools/ScreenshotMaker.h"

#include <chrono>
#include <system_error>

#include "platform/data/Reflect.h"
#include "platform/input/Input.h"
#include "platform/loop/Log.h"
#include "platform/render/ScreenCapture.h"

using Platform::Log;

void ScreenshotMaker::Reflect(Platform::Fields& f) {
    f("keyCode", keyCode)("superSize", superSize);
}

void ScreenshotMaker::Awake() {
    gameObject().SetActive(false);
}

void ScreenshotMaker::Update() {
    if (keyCode != Platform::KeyCode::None && Platform::Input::GetKeyDown(keyCode)) Screenshot();
}

void ScreenshotMaker::Screenshot() {
    Capture(superSize);
}

std::string ScreenshotMaker::FileName(const std::tm& localTime) {
    char text[64];
    // %I: the hour on the 12-hour clock, 01 to 12, with no morning or afternoon mark.
    if (std::strftime(text, sizeof text, "%Y-%m-%d_%I-%M-%S", &localTime) == 0) return "screenshot.png";
    return std::string(text) + ".png";
}

std::filesystem::path ScreenshotMaker::Capture(int superSize, const std::filesystem::path& base) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const std::string name = FileName(local);
    const std::filesystem::path folder = base / kFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("Screenshot failed - cannot create {}: {}", folder.string(), ec.message());
        return {};
    }
    const std::filesystem::path file = folder / name;
    std::string error;
    if (!Platform::ScreenCapture::CaptureScreenshot(file.string(), superSize, error)) {
        Log::Error("Screenshot failed - {}", error);
        return {};
    }
    Log::Info("Screenshot captured - {}", name);
    return file;
}
