/*
 * Checks how screenshots are named, where they are written and how large they are. The naming
 * tests need no engine, one test runs the game without a renderer, and the others draw through a
 * GL fixture and inspect the PNG on disk. Capture returns the path of the file it wrote, or an
 * empty path when it took nothing.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

#include <unistd.h>

#include <stb_image.h>

#include "platform/render/GlFixture.h"
#include "platform/render/ScreenCapture.h"
#include "support/GameFixture.h"
#include "tools/CaptureScreenshot.h"
#include "tools/CaptureSettings.h"
#include "tools/ScreenshotMaker.h"

namespace {

namespace fs = std::filesystem;

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(ScreenshotNameTest, LocalDateAndTimeOnTheTwentyFourHourClock) {
    struct Case {
        std::tm time;
        const char* name;
    };
    // Single digits are padded with a zero, so 9:08:07 becomes 09-08-07 and names of equal length
    // sort by time. Midnight is 00 and noon is 12.
    const Case cases[] = {
        {At(2026, 12, 24, 14, 7, 5), "2026-12-24_14-07-05.png"},
        {At(2026, 12, 24, 1, 5, 0), "2026-12-24_01-05-00.png"},
        {At(2026, 12, 24, 13, 5, 0), "2026-12-24_13-05-00.png"},  // twelve hours later, another name
        {At(2027, 3, 4, 0, 30, 9), "2027-03-04_00-30-09.png"},
        {At(2027, 3, 4, 12, 0, 0), "2027-03-04_12-00-00.png"},
        {At(2027, 3, 4, 9, 8, 7), "2027-03-04_09-08-07.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenshotMaker::FileName(c.time), c.name);
    }
}

TEST(ScreenshotNameTest, ShotsInTheSameSecondCountOnInsteadOfOverwriting) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("walkers-shots-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // FreeName only picks a name and creates nothing, so the test writes each file itself to make
    // the next call move on. The first repeat gets _2, not _1.
    EXPECT_EQ(ScreenshotMaker::FreeName(folder, "2026-12-24_14-07-05.png"), folder / "2026-12-24_14-07-05.png");
    std::ofstream(folder / "2026-12-24_14-07-05.png") << "first";
    EXPECT_EQ(ScreenshotMaker::FreeName(folder, "2026-12-24_14-07-05.png"), folder / "2026-12-24_14-07-05_2.png");
    std::ofstream(folder / "2026-12-24_14-07-05_2.png") << "second";
    EXPECT_EQ(ScreenshotMaker::FreeName(folder, "2026-12-24_14-07-05.png"), folder / "2026-12-24_14-07-05_3.png");
    fs::remove_all(folder);
}

class HeadlessScreenshotTest : public Walkers::Test::GameFixture {};

TEST_F(HeadlessScreenshotTest, WithoutARendererNothingIsCapturedAndNothingClaimsSo) {
    StartGame();
    EXPECT_TRUE(ScreenshotMaker::Capture(2, DataDir()).empty());
    // A failed capture is reported exactly once, as an error.
    EXPECT_EQ(_log->errors.size(), 1u);
    for (const auto& line : _log->info) EXPECT_EQ(line.find("Screenshot captured"), std::string::npos);
}

class ScreenshotTest : public RenderTest::GlFixture {
protected:
    // These tests build their objects by hand, so the capture types are enough and the game's full
    // set isn't registered.
    void RegisterTypes(Platform::TypeRegistry& types) override {
        types.Register<Hypercasual::Template::Capture::CaptureSettings>();
        types.Register<Hypercasual::Template::Capture::CaptureScreenshot>();
    }
    static fs::path OnlyShot(const fs::path& folder) {
        std::vector<fs::path> files;
        // Iterating over a missing folder would throw; this way it counts as zero files and fails
        // the check below.
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u);
        // EXPECT_EQ doesn't end the function, so having no file must still give a value to return.
        return files.empty() ? fs::path() : files.front();
    }
    static glm::ivec2 SizeOf(const fs::path& png) {
        int w = 0, h = 0, channels = 0;
        // Reads the size from the image header without decoding the pixels.
        EXPECT_TRUE(stbi_info(png.c_str(), &w, &h, &channels)) << png;
        return {w, h};
    }
};

TEST_F(ScreenshotTest, WritesANamedPngIntoScreenshotsAtTheMultipliedSize) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    Tick();
    const fs::path file = ScreenshotMaker::Capture(2, _assets);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.parent_path(), _assets / "Screenshots");
    EXPECT_TRUE(std::regex_match(file.filename().string(),
                                 std::regex(R"(\d{4}-\d\d-\d\d_([01]\d|2[0-3])-[0-5]\d-[0-5]\d\.png)")))
        << file;
    EXPECT_EQ(OnlyShot(_assets / "Screenshots"), file);
    // Twice the fixture's 160 by 120 picture; the multiplier of 3 in the next test gives 480 by
    // 360.
    EXPECT_EQ(SizeOf(file), glm::ivec2(320, 240));
    EXPECT_EQ(ErrorsContaining(""), 0);
}

TEST_F(ScreenshotTest, TheCaptureKeyTakesOneAtTheSettingsMultiplierUnlessRightShiftIsHeld) {
    WriteAsset("HC_Settings/CaptureSettings.json",
               R"({"_screenshotKeyCode": "F12", "_videoKeyCode": "F10", "superSize": 3})");
    MakeCamera({0, 0, -5}, {0, 0, 0});
    Platform::GameObject::Create("Capture")
        ->AddComponent<Hypercasual::Template::Capture::CaptureScreenshot>();
    const fs::path cwd = fs::current_path();
    fs::current_path(_assets);  // the folder is relative to the working directory
    Tick();
    // Right Shift goes down in the same frame as F12 and must already hold the capture back.
    _keys.Set(Platform::KeyCode::RightShift, true);
    _keys.Set(Platform::KeyCode::F12, true);
    Tick();
    _keys.Set(Platform::KeyCode::F12, false);
    _keys.Set(Platform::KeyCode::RightShift, false);
    // A frame with both keys up has to pass, so that the next F12 counts as a new press.
    Tick();
    EXPECT_FALSE(fs::exists(_assets / "Screenshots"));
    _keys.Set(Platform::KeyCode::F12, true);
    Tick();
    _keys.Set(Platform::KeyCode::F12, false);
    Tick();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the temporary assets folder goes away.
    fs::current_path(cwd);
    EXPECT_EQ(SizeOf(OnlyShot(_assets / "Screenshots")), glm::ivec2(480, 360));
}

}  // namespace
