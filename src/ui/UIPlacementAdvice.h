#pragma once

#include <string>

#include "interactables/APlacementAdvice.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Image;
class Text;
}

namespace Hypercasual::Template::UI {

/// The one-line hint shown while a blueprint is out, on a panel of its own in the band of the planning
/// caption, which the level is framed clear of (the caption makes way while a hint shows). Hiding switches
/// the label and its panel off and keeps the object.
class UIPlacementAdvice final : public GameplaySystem::APlacementAdvice {
public:
    PLATFORM_TYPE(UIPlacementAdvice)

    /// Shows the translation of the localization id `id` in the player's language.
    void SetText(const std::string& id);
    /// Shows the text for `seconds` of real time, then hides it (unless another text came meanwhile).
    void ShowFor(const std::string& id, float seconds);
    void Hide();
    /// Sets the hint up again in the player's language (after a choice in the settings).
    void RefreshText();
    /// Whether a hint is up.
    bool IsShown() const { return _isShown; }
    /// Raised when a hint comes up or goes.
    Platform::Event<> ShownChanged;
    /// Preference set once the player was shown how to aim a piece; later aims get the short hint.
    static constexpr const char* kAimPromptKey = "promptAimShown";
    /// The text with its last two words joined by a no-break space, so a wrap never leaves one word alone.
    static std::string KeepLastWordsTogether(std::string text);
    /// The id last shown (empty before the first).
    const std::string& CurrentId() const { return _currentId; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::Ref<Platform::Text> textMesh;
    Platform::Ref<Platform::Image> panel;
    std::string _currentId;
    float _hideIn = 0.0f;
    bool _isShown = false;
};

}  // namespace Hypercasual::Template::UI
