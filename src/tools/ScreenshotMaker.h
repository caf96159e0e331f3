#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/input/KeyCode.h"
#include "platform/scene/Component.h"

/// Takes a PNG screenshot named by the local time ("yyyy-MM-dd_HH-mm-ss.png" on the 24-hour clock, with
/// "_2", "_3"… for more in the same second) into the folder "Screenshots" of the working directory, when
/// `keyCode` goes down. It switches
/// its object off when created, as a tool for play sessions in the editor; `Screenshot()` works anyway.
class ScreenshotMaker final : public Platform::Component {
public:
    PLATFORM_TYPE(ScreenshotMaker)

    static constexpr const char* kFolder = "Screenshots";

    void Reflect(Platform::Fields& fields) override;

    /// Takes one screenshot at `superSize`.
    void Screenshot();

    /// "2026-12-24_15-07-05.png" for 15:07:05 on that day.
    static std::string FileName(const std::tm& localTime);
    /// `folder / name`, or the first of `<stem>_2.png`, `<stem>_3.png`… that nothing holds yet.
    static std::filesystem::path FreeName(const std::filesystem::path& folder, const std::string& name);
    /// Creates `<base>/Screenshots` and captures the screen into it at `superSize` times its resolution,
    /// named by the current local time. Logs "Screenshot captured - <file name>" and gives the file's path;
    /// on failure (no renderer, a folder or file that cannot be written) logs why and gives an empty path.
    static std::filesystem::path Capture(int superSize, const std::filesystem::path& base = {});

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::KeyCode keyCode = Platform::KeyCode::None;
    int superSize = 1;
};
