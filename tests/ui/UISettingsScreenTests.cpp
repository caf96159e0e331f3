/*
 * Works the settings screen as a player would, from the start screen and over the pause panel, and
 * checks that each switch takes effect at once and is stored. Language, sound, music and consent
 * belong to parts outside the screen, so the tests look at those parts as well as at the button
 * labels. Consent is followed furthest, through the recorded proxy calls to the SDKs and the
 * advert loaded in advance. Opening the settings needs the consent panel answered first, and
 * pausing needs them closed again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/localization/LocalizationController.h"
#include "core/sfx/MusicController.h"
#include "level_run/GameLevel.h"
#include "level_run/RunControls.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/KeyCode.h"
#include "platform/services/AdsSdk.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SocialSdk.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsProxy.h"
#include "ui/LevelUiFixture.h"
#include "ui/UILocalizedText.h"
#include "ui/UISettingsScreen.h"

using namespace Hypercasual::Template;
using Localization::LocalizationController;
using Localization::SystemLanguage;

namespace {

// The order counts, because the recorded calls are compared as a whole list.
const std::vector<std::string> kConsentedServices = {
    "GameAnaylticsProxy.Init()", "GameAnaylticsProxy.GDPRAccept()", "FbProxy.Init()", "AdsProxy.Init()"};
// Expected when a "yes" is taken back.
const std::vector<std::string> kStoppedServices = {"GameAnaylticsProxy.Stop()", "FbProxy.Stop()",
                                                   "AdsProxy.Stop()"};

class UISettingsScreenTest : public Walkers::Test::LevelUiFixture {
protected:
    UI::UISettingsScreen& Settings() { return Get<UI::UISettingsScreen>(); }
    // Hidden objects are searched too, so the label of AcceptButton can be read after the consent
    // panel has closed.
    std::string Label(const std::string& button) {
        return Find(button).GetComponentInChildren<Platform::Text>(true)->text();
    }
    std::string Text(const std::string& name) { return Find(name).GetComponent<Platform::Text>()->text(); }
    // Asks for the language by name, so the expected text does not depend on the one now chosen,
    // which may be wrong.
    std::string In(SystemLanguage language, const std::string& id) {
        return LocalizationController::Instance()->GetTranslation(id, language);
    }
    /// Steps the language button until the label names `language` in its own words.
    void ChooseLanguage(SystemLanguage language) {
        // While the device's language is in use nothing is chosen, which equals no language, so
        // the loop clicks on. Six clicks at most keep it from circling for ever.
        for (int i = 0; i < 6 && LocalizationController::Instance()->ChosenLanguage() != language; ++i)
            Click("SettingsLanguageButton");
        // A failure here leaves this helper and not the test that called it.
        ASSERT_EQ(LocalizationController::Instance()->ChosenLanguage(), language);
    }
    /// The text of the label under `root` that shows `id`.
    std::string LocalizedText(const std::string& root, const std::string& id) {
        for (auto* label : Find(root).GetComponentsInChildren<UI::UILocalizedText>(true))
            if (label->LocalizationId() == id) return label->GetComponent<Platform::Text>()->text();
        // The test fails with the missing id in its message, where an empty text would only give a
        // puzzling comparison.
        throw std::runtime_error("no label of " + id);
    }
    // Starts from the start screen with nothing open over it. The ticks let one screen take its
    // place before the next button is clicked.
    void Pause() {
        Click("StartButton");
        Tick();
        Click("PauseButton");
        Tick();
    }
};

TEST_F(UISettingsScreenTest, TheSettingsSurviveARestart) {
    // A store on disk, because this test closes it and reads it back.
    Platform::PlayerPrefs::Open(DataDir());
    Play("de");
    Click("AcceptButton");
    Click("SettingsButton");
    Click("SettingsSoundButton");
    Click("SettingsMusicButton");
    ChooseLanguage(SystemLanguage::French);
    // Consent was accepted above, so this click turns it into a "no".
    Click("SettingsConsentButton");
    _engine.reset();
    // A new process: the preferences read back from disk.
    ASSERT_TRUE(Platform::PlayerPrefs::Close());
    Platform::PlayerPrefs::Open(DataDir());
    // The first launch started and stopped services; those calls must not mix with the second
    // launch's.
    _serviceCalls.Clear();
    Play("de");
    // Gives the music time to start, so that the empty mood below means it stayed off.
    TickSeconds(1.0f);

    EXPECT_EQ(Text("LevelCaption"), In(SystemLanguage::French, "level") + " 1");
    EXPECT_TRUE(_engine->System<Platform::AudioSystem>().muted());
    EXPECT_FALSE(Sfx::MusicController::IsMusicOn());
    EXPECT_EQ(Sfx::MusicController::Instance()->PlayingMood(), "");
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("npa"), 1);
    EXPECT_FALSE(Find("Consent").activeSelf()) << "the answer stands: nothing to ask again";
    // The same single call as for any launch after a "no".
    EXPECT_EQ(_serviceCalls.Take(), (std::vector<std::string>{"AdsProxy.ShowAds(0)"}))
        << "no service started";
    Click("SettingsButton");
    EXPECT_EQ(Label("SettingsLanguageButton"), In(SystemLanguage::French, "settingsLanguage") + " Français");
    EXPECT_EQ(Label("SettingsSoundButton"), In(SystemLanguage::French, "soundOff"));
    EXPECT_EQ(Label("SettingsMusicButton"), In(SystemLanguage::French, "musicOff"));
    EXPECT_EQ(Label("SettingsConsentButton"), In(SystemLanguage::French, "dataSharingOff"));
}

TEST_F(UISettingsScreenTest, ALanguageChosenChangesEveryTextOnScreenAtOnce) {
    Play("en");
    Click("AcceptButton");
    Click("SettingsButton");
    // With no choice stored the button says so, and does not name English although that is the
    // language in use.
    EXPECT_EQ(Label("SettingsLanguageButton"), "Language: device");
    ChooseLanguage(SystemLanguage::Russian);
    // The start screen behind, the settings' own labels and those filled once from an id.
    EXPECT_EQ(Text("LevelCaption"), In(SystemLanguage::Russian, "level") + " 1");
    EXPECT_EQ(Label("SettingsLanguageButton"), "Язык: Русский");
    EXPECT_EQ(Label("SettingsCloseButton"), "Готово");
    EXPECT_EQ(Label("SettingsPolicyButton"), In(SystemLanguage::Russian, "gdprPrivacy"));
    EXPECT_EQ(Label("AcceptButton"), In(SystemLanguage::Russian, "gdprAccept")) << "the consent panel too";

    // Past the last language the device's comes back.
    ChooseLanguage(SystemLanguage::French);
    // One click past French, the last in the row, clears the choice.
    Click("SettingsLanguageButton");
    EXPECT_EQ(LocalizationController::Instance()->ChosenLanguage(), std::nullopt);
    // The key is removed, so a device whose language changes later is followed again.
    EXPECT_FALSE(Platform::PlayerPrefs::HasKey(LocalizationController::kLanguageKey));
    EXPECT_EQ(Text("LevelCaption"), "Level 1");
    EXPECT_EQ(Label("SettingsLanguageButton"), "Language: device");

    // Over the pause panel: its title and the planning caption behind it follow as well.
    Click("SettingsCloseButton");
    // Pausing goes through the start button, so the settings had to be closed first.
    Pause();
    Click("PauseSettingsButton");
    ChooseLanguage(SystemLanguage::Spanish);
    // Found by its id, since the title belongs to no button whose name could be used.
    EXPECT_EQ(LocalizedText("PausePanel", "paused"), In(SystemLanguage::Spanish, "paused"));
    EXPECT_EQ(Label("PlanningText"), In(SystemLanguage::Spanish, "planning"));
}

TEST_F(UISettingsScreenTest, AnUnknownStoredLanguageIsReportedAndTheDevicesServes) {
    for (const char* stored : {"Klingon", "Japanese"}) {  // no such language; one the table has no column for
        SCOPED_TRACE(stored);
        Platform::PlayerPrefs::OpenInMemory();
        Platform::PlayerPrefs::SetString(LocalizationController::kLanguageKey, stored);
        // Emptied for each name, so that the count of 1 below belongs to this launch.
        _log->errors.clear();
        Play("es");
        // A bad name falls back to the device's language, here Spanish, and does not stop the
        // launch.
        EXPECT_EQ(LocalizationController::Instance()->GetLanguage(), SystemLanguage::Spanish);
        EXPECT_EQ(_log->Count(std::string("Unknown language in the preferences - ") + stored), 1);
        EXPECT_EQ(Platform::PlayerPrefs::GetString(LocalizationController::kLanguageKey), stored)
            << "kept until the player picks one";
        // Choosing a language without a column throws, while the same name found in the
        // preferences is just reported.
        EXPECT_THROW(LocalizationController::Instance()->ChooseLanguage(SystemLanguage::Japanese),
                     std::invalid_argument);
        _engine.reset();
    }
}

// A changed answer does what the consent panel's answer does, and a "no" after a "yes" stops what can stop.
TEST_F(UISettingsScreenTest, AChangedConsentAnswerStartsOrStopsTheServicesAsTheFirstAnswerDoes) {
    Play("en");
    Click("DeclineButton");
    Click("SettingsButton");
    EXPECT_EQ(Label("SettingsConsentButton"), "Data sharing: off");
    // Drops the calls of the launch, so that the list below comes from the click alone.
    _serviceCalls.Clear();
    Click("SettingsConsentButton");
    EXPECT_EQ(_serviceCalls.Take(), kConsentedServices) << "the same calls as the panel's Accept";
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("npa"), 0);
    EXPECT_EQ(Label("SettingsConsentButton"), "Data sharing: on");
    EXPECT_TRUE(Platform::AnalyticsSdk::IsInitialized());
    EXPECT_TRUE(Platform::SocialSdk::IsStarted());
    TickSeconds(1.5f);  // the ads SDK starts, then the first advert loads
    auto* ads = Services::AdsProxy::Instance();
    ASSERT_NE(ads->Interstitial(), nullptr);
    EXPECT_TRUE(ads->Interstitial()->IsLoaded());

    Click("SettingsConsentButton");
    EXPECT_EQ(_serviceCalls.Take(), kStoppedServices);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("npa"), 1);
    EXPECT_EQ(ads->Interstitial(), nullptr) << "the advert loaded in advance goes";
    Click("SettingsCloseButton");
    // Counted after the services were stopped; the sum has to stay the same through the start of a
    // level.
    const std::size_t sent = Platform::AnalyticsSdk::Records().size();
    Click("StartButton");
    TickSeconds(1.5f);
    // Without this a click that did nothing would also leave the count unchanged.
    ASSERT_TRUE(Find("PauseButton").activeInHierarchy());
    EXPECT_EQ(Platform::AnalyticsSdk::Records().size(), sent) << "no event reaches analytics any more";
    EXPECT_EQ(ads->Interstitial(), nullptr) << "and no advert is asked for";

    // Yes again: the adverts come back without a second SDK start.
    Click("PauseButton");
    Tick();
    Click("PauseSettingsButton");
    _serviceCalls.Clear();
    Click("SettingsConsentButton");
    EXPECT_EQ(_serviceCalls.Take(), kConsentedServices);
    // Shorter than the first wait, as the SDK is already running and just the advert has to load.
    TickSeconds(1.0f);
    ASSERT_NE(ads->Interstitial(), nullptr);
    EXPECT_TRUE(ads->Interstitial()->IsLoaded());
    // The proxy's Init was called twice, but the SDK behind it must be started once in the life of
    // the process.
    EXPECT_EQ(Platform::AdsSdk::InitializeCalls(), 1);
}

TEST_F(UISettingsScreenTest, AStopDuringTheAdsSdksStartLoadsNothingWhenItFinishes) {
    Play("en");
    Click("AcceptButton");
    Click("SettingsButton");
    Click("SettingsConsentButton");  // before the SDK's start has reported back
    // The same wait gave a loaded advert in the test above, so an empty slot here shows that the
    // stop held when the start reported back.
    TickSeconds(1.5f);
    EXPECT_EQ(Services::AdsProxy::Instance()->Interstitial(), nullptr);
}

TEST_F(UISettingsScreenTest, TheSettingsCloseBackToWhatOpenedThem) {
    Play("en");
    Click("AcceptButton");
    Click("SettingsButton");
    EXPECT_TRUE(Settings().IsOpen());
    Click("SettingsPolicyButton");
    EXPECT_EQ(Platform::Application::OpenedUrls(),
              (std::vector<std::string>{"https://example.com/walkers/privacy"}));
    Click("SettingsCloseButton");
    EXPECT_FALSE(Settings().IsOpen());
    EXPECT_TRUE(Find("Content").activeInHierarchy()) << "the start screen is still there";

    // Over the pause panel: Escape leaves the settings first, the pause after.
    Pause();
    // Read after pausing, when the level and its controls exist.
    auto* controls = GameplaySystem::GameLevel::Instance()->Controls();
    Click("PauseSettingsButton");
    ASSERT_TRUE(Settings().IsOpen());
    // The card pops in on real time, the game's clock being stopped.
    Platform::Transform* card = nullptr;
    // Searched below the settings screen, because other screens have a Card of their own.
    for (auto* rect : Settings().gameObject().GetComponentsInChildren<Platform::RectTransform>(true))
        if (rect->gameObject().name() == "Card") card = &rect->transform();
    ASSERT_NE(card, nullptr);
    // Read with no tick since the opening click, while the card is still growing.
    EXPECT_LT(card->localScale().x, 1.0f);
    TickSeconds(0.5f);
    EXPECT_FLOAT_EQ(card->localScale().x, 1.0f);
    // One press closes one layer: the settings go and the game stays paused. The second press
    // resumes it.
    Press({Platform::KeyCode::Escape});
    EXPECT_FALSE(Settings().IsOpen());
    EXPECT_TRUE(controls->IsPaused());
    EXPECT_TRUE(Find("ResumeButton").activeInHierarchy());
    Press({Platform::KeyCode::Escape});
    EXPECT_FALSE(controls->IsPaused());
}

TEST_F(UISettingsScreenTest, TheSoundSwitchIsOneSettingInTwoPlaces) {
    Play("en");
    Click("AcceptButton");
    Click("SettingsButton");
    Click("SettingsSoundButton");
    EXPECT_EQ(Label("SettingsSoundButton"), "Sound: off");
    EXPECT_TRUE(_engine->System<Platform::AudioSystem>().muted());
    Click("SettingsCloseButton");
    Pause();
    // Switched off in the settings, the sound shows as off on the pause panel as well.
    EXPECT_EQ(Label("SoundButton"), "Sound: off");
    Click("SoundButton");
    Click("PauseSettingsButton");
    Tick();
    // Switched back on from the pause panel, so the settings have to read the shared value again
    // when they open and not keep their old label.
    EXPECT_EQ(Label("SettingsSoundButton"), "Sound: on");
    EXPECT_FALSE(_engine->System<Platform::AudioSystem>().muted());
}

}  // namespace
