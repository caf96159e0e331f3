#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/loop/Motion.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenRest.h"
#include "platform/render/Texture.h"
#include "platform/services/PlayerPrefs.h"
#include "ui/LevelUiFixture.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"

namespace {

using Platform::Motion;

// Counts the frames a window would draw.
class CountingRenderer final : public Platform::Renderer {
public:
    int rendered = 0;
    void Render(const Platform::RenderFrame& frame) override {
        ++rendered;
        for (const Platform::UiCanvasDraw& canvas : frame.ui)
            for (const Platform::UiDrawCommand& command : canvas.commands)
                if (command.texture) command.texture->gpuVersion = command.texture->version;  // uploaded
    }
    bool Capture(const Platform::RenderFrame&, int, Platform::PixelImage&, std::string&) override { return false; }
};

class RestingScreenTest : public Walkers::Test::LevelUiFixture {
protected:
    // Whether any of the next frames (of 1/60 s) reports motion.
    bool MovesWithin(int frames) {
        bool moved = false;
        for (int i = 0; i < frames; ++i) {
            Tick();
            moved = moved || Motion::Reported();
        }
        return moved;
    }
};

// The window draws at half rate whenever a frame reports no motion, so a looping tween or an idle walker
// left on a waiting screen would keep the phone busy; a run that reported none would stutter.
TEST_F(RestingScreenTest, WaitingScreensRestAndTheRunMoves) {
    Platform::PlayerPrefs::OpenInMemory();
    Platform::PlayerPrefs::SetInt("npa", 0);  // no consent panel
    Play();
    TickSeconds(3.0f);
    EXPECT_FALSE(Motion::Reported()) << "the start screen";

    Click("StartButton");
    EXPECT_TRUE(MovesWithin(30)) << "the screens change";
    TickSeconds(3.0f);
    ASSERT_TRUE(Get<Hypercasual::Template::UI::UIScreenGameplay>().gameObject().activeInHierarchy());
    EXPECT_FALSE(Motion::Reported()) << "planning, with nothing placed";

    // No piece: every walker walks into the water.
    Click("RunButton");
    for (int second = 0; second < 5; ++second) {
        TickSeconds(1.0f);
        EXPECT_TRUE(Motion::Reported()) << "second " << second << " of the run";
    }
    TickSeconds(60.0f);
    ASSERT_TRUE(Get<Hypercasual::Template::UI::UIScreenFail>().gameObject().activeInHierarchy());
    EXPECT_FALSE(Motion::Reported()) << "the fail screen, once the drowned have sunk";
}

// The shipped screens collect the same picture frame after frame while they wait, so a window's screen
// rests on them; a tap brings the frames back.
TEST_F(RestingScreenTest, AWindowDrawsNothingOnTheStillStartScreen) {
    Platform::PlayerPrefs::OpenInMemory();
    Platform::PlayerPrefs::SetInt("npa", 0);
    Play();
    CountingRenderer renderer;
    auto& render = Platform::Engine::Current().System<Platform::RenderSystem>();
    render.SetRenderer(&renderer);
    render.SetRestWhenStill(true);
    TickSeconds(static_cast<float>(Platform::ScreenRest::kRippleSeconds) + 2.0f);
    const int settled = renderer.rendered;
    TickSeconds(5.0f);
    EXPECT_EQ(renderer.rendered, settled) << "the start screen, at rest";

    Click("StartButton");
    TickSeconds(1.0f);
    EXPECT_GE(renderer.rendered, settled + 50) << "the screens change at the display's rate";
    render.SetRenderer(nullptr);
}

}  // namespace
