/*
 * Builds the level UI once per language and compares the consent panel's title and three button
 * captions with literal texts in English, German and French. Play takes the language code, and the
 * engine is dropped at the end of a pass before the next language starts.
 */
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "ui/LevelUiFixture.h"

namespace {

class UILocalizedTextTest : public Walkers::Test::LevelUiFixture {};

// The consent panel is the first thing a new player reads: it speaks the device's language.
TEST_F(UILocalizedTextTest, TheConsentPanelSpeaksTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* title;
        const char* privacy;
        const char* decline;
        const char* accept;
    };
    const Case cases[] = {
        {"en", "Your privacy", "Privacy policy", "No, thanks", "Accept"},
        {"de", "Deine Privatsphäre", "Datenschutzerklärung", "Nein, danke", "Akzeptieren"},
        {"fr", "Ta vie privée", "Politique de confidentialité", "Non merci", "Accepter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Play(c.language);
        auto text = [&](const std::string& object) {
            return Find(object).GetComponentInChildren<Platform::Text>(true)->text();
        };
        EXPECT_EQ(text("Title"), c.title);
        EXPECT_EQ(text("PrivacyButton"), c.privacy);
        EXPECT_EQ(text("DeclineButton"), c.decline);
        EXPECT_EQ(text("AcceptButton"), c.accept);
        // The body is searched only for the game's name, so its wording may change freely as long
        // as no translation alters the name.
        EXPECT_NE(text("Body").find("Walkers"), std::string::npos);
        _engine.reset();
    }
}

}  // namespace
