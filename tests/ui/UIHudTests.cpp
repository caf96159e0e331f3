/*
 * Checks that the HUD stays hidden over the start screen and the consent panel and appears once
 * the level starts, whether by button or at once.
 */
#include <gtest/gtest.h>

#include "platform/services/PlayerPrefs.h"
#include "ui/LevelUiFixture.h"

using namespace Hypercasual::Template;

namespace {

class UIHudTest : public Walkers::Test::LevelUiFixture {
protected:
    bool HudShown() { return Find("Hud").activeInHierarchy(); }
};

TEST_F(UIHudTest, TheHudShowsFromTheGameplayScreenOn) {
    struct Case {
        const char* name;
        int levelInitialLoading;  // Every 0: the level starts at once; None 2: the start screen first
        const char* npa;          // the consent answer stored, or null for a first launch
    };
    const Case cases[] = {
        {"start screen", 2, "0"}, {"consent panel", 2, nullptr}, {"level starting at once", 0, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh preferences drop the consent answer of the previous case; with none stored, the
        // consent panel comes up.
        Platform::PlayerPrefs::OpenInMemory();
        if (c.npa) Platform::PlayerPrefs::SetInt("npa", std::stoi(c.npa));
        PatchSettings("GameplaySettings", {{"levelInitialLoading", c.levelInitialLoading}});
        Play("de");
        if (c.levelInitialLoading == 0) {
            EXPECT_TRUE(HudShown());
        } else {
            TickSeconds(1.0f);
            EXPECT_FALSE(HudShown()) << "nothing of the HUD over the start screen";
            if (!c.npa) Click("AcceptButton");
            EXPECT_FALSE(HudShown());
            Click("StartButton");
            // No frame runs after the click, so the HUD has to appear within the click itself.
            EXPECT_TRUE(HudShown());
        }
        // The engine goes before the next case patches the settings and starts its own.
        _engine.reset();
    }
}

}  // namespace
