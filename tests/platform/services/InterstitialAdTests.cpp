/*
 * Runs the test advert through loading, showing, closing and failing, and reads pixels back from a
 * real offscreen renderer to see what is on screen. AdsSdk's behaviour sets the timing, and Tick
 * moves time on, so nothing waits on a clock. The fixture copies the needed assets into the test's
 * own folder and attaches a renderer to the engine; the renderer has to be detached again before
 * it is freed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <stb_image.h>

#include "platform/input/Screen.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenCapture.h"
#include "platform/scene/CoreFixture.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/SdlWindow.h"

namespace {

using namespace Platform;
namespace fs = std::filesystem;

/// The advert's picture drawn for real (SDL's offscreen driver) on a small portrait screen.
class InterstitialAdTest : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The engine under test reads from the fixture's own assets folder, so the advert's
        // template and pictures are copied there; the shaders are read from the real folder.
        for (const char* file : {"templates/services/TestAdvert.json", "ui/panel.png", "ui/panel.png.json",
                                 "ui/button.png", "ui/button.png.json"}) {
            fs::create_directories((_assets / file).parent_path());
            fs::copy_file(fs::path(WALKERS_ASSETS_DIR) / file, _assets / file);
        }
        // SDL reads this variable when its video driver starts, so it must be set before the
        // window is made.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions options;
        options.offscreen = true;
        options.width = 270;
        options.height = 480;
        _window = std::make_unique<SdlWindow>(options);
        _renderer =
            std::make_unique<GlRenderer>(fs::path(WALKERS_ASSETS_DIR) / "shaders", _window->dialect());
        engine().System<RenderSystem>().SetRenderer(_renderer.get());
        // Matches the window, so that screen points and captured pixels have the same coordinates.
        Screen::SetResolution(270, 480);
        AdsSdk::SetBehaviour({.loadDelay = 0.1f, .showSeconds = 1.0f, .loadFailure = {}});
    }
    void TearDown() override {
        // The order matters: the advert goes while the engine still lives, the engine drops its
        // raw renderer pointer before the renderer is freed, and the renderer goes before the
        // window whose graphics context it draws with.
        _advert.reset();
        engine().System<RenderSystem>().SetRenderer(nullptr);
        _renderer.reset();
        _window.reset();
        CoreFixture::TearDown();
    }
    /// RGB at a screen point (origin bottom left) of a fresh capture.
    glm::ivec3 PixelAt(int x, int y) {
        const fs::path file = _assets / "shot.png";
        std::string error;
        EXPECT_TRUE(ScreenCapture::CaptureScreenshot(file.string(), 1, error)) << error;
        int w = 0, h = 0, n = 0;
        // The last argument asks for three channels whatever the file holds, which is why the
        // index below steps by 3.
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!pixels) return {};
        // Image rows run from the top and screen points from the bottom, so y is flipped. In a 270
        // by 480 image, point (135, 240) is in row 239, at byte (239 * 270 + 135) * 3 = 193995.
        const unsigned char* p = pixels + (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
        const glm::ivec3 rgb(p[0], p[1], p[2]);
        stbi_image_free(pixels);
        return rgb;
    }
    std::unique_ptr<SdlWindow> _window;
    std::unique_ptr<GlRenderer> _renderer;
    std::unique_ptr<InterstitialAd> _advert;
};

TEST_F(InterstitialAdTest, LoadsAfterItsDelayShowsOverEverythingAndClosesByItsCountdown) {
    _advert = std::make_unique<InterstitialAd>("unit");
    int closed = 0;
    Subscription onClosed = _advert->OnAdClosed().Subscribe([&] { ++closed; });
    // Showing before loading must do nothing, not queue the advert for later.
    _advert->Show();
    EXPECT_FALSE(_advert->IsShowing()) << "not loaded yet";
    _advert->LoadAd({});
    // The load takes 0.1 seconds. At 60 frames a second, three ticks are 0.05 seconds and seven
    // are about 0.117, so loading must finish between the two checks.
    Tick(3);
    EXPECT_FALSE(_advert->IsLoaded());
    Tick(4);
    ASSERT_TRUE(_advert->IsLoaded());
    // The picture without the advert, compared again after closing to show that nothing of it
    // stays behind.
    const glm::ivec3 before = PixelAt(135, 240);

    _advert->Show();
    EXPECT_TRUE(_advert->IsShowing());
    // Showing uses up the loaded advert at once, before a frame has run.
    EXPECT_FALSE(_advert->IsLoaded());
    Tick();
    EXPECT_NE(PixelAt(135, 240), before) << "the advert covers the screen";
    const auto close = engine().System<UiSystem>().FindActiveElement("TestAdvertClose");
    ASSERT_TRUE(close.screenCenter);
    EXPECT_LT(close.screenCenter->y, 480.0f / 3.0f) << "its button is in the thumb's reach";
    const glm::ivec3 button =
        PixelAt(static_cast<int>(close.screenCenter->x), static_cast<int>(close.screenCenter->y) - 12);
    // The components are red, green and blue in x, y and z, so blue must exceed red by more than
    // 60.
    EXPECT_GT(button.z, button.x + 60) << "a blue button";

    // With the tick after Show this makes 60, one second at 60 frames a second, and the advert
    // must still be open. Two more ticks take it past its one second.
    Tick(59);
    EXPECT_EQ(closed, 0);
    Tick(2);
    EXPECT_EQ(closed, 1) << "the countdown closes it";
    EXPECT_FALSE(_advert->IsShowing());
    Tick();
    EXPECT_FALSE(engine().System<UiSystem>().FindActiveElement("TestAdvertClose").object);
    EXPECT_EQ(PixelAt(135, 240), before);
}

TEST_F(InterstitialAdTest, AFailedLoadIsNotifiedInTheFrameLoopAndDestroyingEndsItsLife) {
    // Replaces the behaviour chosen in SetUp; a failure text makes the load fail after the same
    // delay.
    AdsSdk::SetBehaviour({.loadDelay = 0.1f, .showSeconds = 1.0f, .loadFailure = "No fill"});
    _advert = std::make_unique<InterstitialAd>("unit");
    std::vector<std::string> failures;
    Subscription onFailed =
        _advert->OnAdFailedToLoad().Subscribe([&](const std::string& m) { failures.push_back(m); });
    _advert->LoadAd({});
    EXPECT_TRUE(failures.empty()) << "never inside the game's own call";
    Tick(8);
    EXPECT_EQ(failures, std::vector<std::string>{"No fill"});
    EXPECT_FALSE(_advert->IsLoaded());
    // A failed advert still counts as live until Destroy is called, even though it never loaded.
    // The object itself is freed later, in TearDown.
    EXPECT_EQ(InterstitialAd::LiveCount(), 1);
    _advert->Destroy();
    EXPECT_EQ(InterstitialAd::LiveCount(), 0);
}

}  // namespace
