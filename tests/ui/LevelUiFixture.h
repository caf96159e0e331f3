#pragma once

#include <string>

#include "platform/data/Json.h"
#include "platform/scene/GameObject.h"
#include "support/GameFixture.h"
#include "ui/UILevelRoot.h"

namespace Walkers::Test {

/// The shipped game on a copy of its assets, played up to a level's UI: settings can be patched before the
/// start, buttons pressed through their authored bindings, and frames run in game seconds.
class LevelUiFixture : public GameFixture {
public:
    void SetUp() override;

protected:
    /// Merges `patch` into a shipped settings asset ("UISettings") before the engine starts.
    void PatchSettings(const std::string& type, const Platform::Json& patch);
    /// Starts the game on a device with this language and runs its first frame.
    void Play(const std::string& language = "en");
    void TickSeconds(float seconds);

    Hypercasual::Template::UI::UILevelRoot& Root();
    template <class Screen>
    Screen& Get() {
        return *Root().gameObject().GetComponentInChildren<Screen>(true);
    }
    /// The first object of that name in the current level, its UI and HUD included (active or not).
    Platform::GameObject& Find(const std::string& name);
    /// Runs the authored click calls of the active button of that name, as a tap would.
    void Click(const std::string& name);
    /// Screens shown and not on their way out.
    int ShownScreens();
    /// Screens whose object is active (shown, or playing the outro).
    int ActiveScreens();
};

}  // namespace Walkers::Test
