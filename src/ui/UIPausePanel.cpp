/*
 * Mirrors the pause state of the current level's run controls onto a panel and keeps the sound
 * switch in the preferences. The pause state lives in the run controls: the handlers and Update
 * change it there and Refresh reads it back, so a pause made elsewhere shows by the next Update.
 * The static sound methods share one preference, which ApplySound carries to the audio system.
 */
#include "ui/UIPausePanel.h"

#include "level_run/GameLevel.h"
#include "level_run/RunControls.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/Reflect.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "ui/UIOutside.h"
#include "ui/UISettingsScreen.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::GameLevel;
using GameplaySystem::RunControls;

namespace {

RunControls* Controls() {
    GameLevel* level = GameLevel::Instance();
    return level ? level->Controls() : nullptr;
}

}  // namespace

void UIPausePanel::Reflect(Platform::Fields& f) {
    f("panel", panel)("soundText", soundText)("soundOnIcon", soundOnIcon)("soundOffIcon", soundOffIcon)(
        "settings", settings);
}

bool UIPausePanel::IsSoundOn() {
    return Platform::PlayerPrefs::GetInt(kSoundKey, 1) != 0;
}

void UIPausePanel::SetSoundOn(bool on) {
    Platform::PlayerPrefs::SetInt(kSoundKey, on ? 1 : 0);
    ApplySound();
}

void UIPausePanel::ApplySound() {
    Platform::Engine::Current().System<Platform::AudioSystem>().SetMuted(!IsSoundOn());
}

void UIPausePanel::Awake() {
    // Starts from the present count, so focus lost before the panel woke does not pause the level.
    _focusLosses = Platform::Application::FocusLosses();
    ApplySound();
    Refresh();
}

void UIPausePanel::Update() {
    RunControls* controls = Controls();
    // The stored count moves only while there are controls, so a loss that comes without them
    // still pauses once they appear.
    if (controls) {
        // A look away pauses; the player comes back to the panel, not to a run that went on without them.
        const int losses = Platform::Application::FocusLosses();
        // One change of the count pauses once: going from 2 to 3 pauses, and a resume then holds
        // until the next loss.
        if (losses != _focusLosses) {
            _focusLosses = losses;
            controls->SetPaused(true);
        }
    }
    if (Platform::Input::GetKeyDown(Platform::KeyCode::Escape)) {
        // Escape steps back one layer: out of the settings first, then out of the pause.
        if (UISettingsScreen* open = settings.Get(); open && open->IsOpen()) {
            open->Close();
        } else if (controls) {
            controls->SetPaused(!controls->IsPaused());
        }
    }
    Refresh();
}

// Runs every frame, so each object and label is touched only where it differs from the wanted
// state. Sound label and icons are left alone while the panel is hidden and caught up in the call
// that shows it.
void UIPausePanel::Refresh() {
    RunControls* controls = Controls();
    const bool paused = controls && controls->IsPaused();
    if (Platform::GameObject* p = panel.Get(); p && p->activeSelf() != paused) p->SetActive(paused);
    if (!paused) return;
    const bool on = IsSoundOn();
    if (Platform::Text* text = soundText.Get()) {
        const std::string label = UIText(on ? "soundOn" : "soundOff");
        if (text->text() != label) text->SetText(label);
    }
    if (Platform::GameObject* icon = soundOnIcon.Get(); icon && icon->activeSelf() != on) icon->SetActive(on);
    if (Platform::GameObject* icon = soundOffIcon.Get(); icon && icon->activeSelf() == on) icon->SetActive(!on);
}

void UIPausePanel::Resume() {
    UISound("uiClick");
    if (RunControls* controls = Controls()) controls->SetPaused(false);
    Refresh();
}

void UIPausePanel::Restart() {
    UISound("uiClick");
    if (RunControls* controls = Controls()) controls->Retry();
}

void UIPausePanel::OpenSettings() {
    if (UISettingsScreen* screen = settings.Get()) screen->Open();
}

void UIPausePanel::ToggleSound() {
    SetSoundOn(!IsSoundOn());
    // Played after the switch, so the click follows the new setting: heard on turning the sound
    // on, muted on turning it off.
    UISound("uiClick");
    Refresh();
}

}  // namespace Hypercasual::Template::UI
