#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Text;
}

namespace Hypercasual::Template::UI {

class UISettingsScreen;

/// The pause panel over the whole level UI: shown while the level's clock is paused, with resume, restart
/// (back to planning with the plan kept) and the sound setting. Escape, or the window losing focus, pauses
/// too; Escape again resumes.
class UIPausePanel final : public Platform::Component {
public:
    PLATFORM_TYPE(UIPausePanel)

    /// Preference: 0 while the player has switched the sound off (absent: on).
    static constexpr const char* kSoundKey = "sound";
    static bool IsSoundOn();
    /// Keeps the switch in the preferences and applies it.
    static void SetSoundOn(bool on);
    /// Mutes or unmutes every sound as the preference says.
    static void ApplySound();

    // Button handlers, bound in the authored UI.
    void Resume();
    void Restart();
    void ToggleSound();
    /// Opens the settings over the panel.
    void OpenSettings();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Refresh();

    Platform::Ref<Platform::GameObject> panel;
    Platform::Ref<Platform::Text> soundText;
    Platform::Ref<Platform::GameObject> soundOnIcon;
    Platform::Ref<Platform::GameObject> soundOffIcon;
    Platform::Ref<UISettingsScreen> settings;
    int _focusLosses = 0;
};

}  // namespace Hypercasual::Template::UI
