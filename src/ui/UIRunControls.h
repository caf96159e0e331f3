#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Text;
}

namespace Hypercasual::Template::UI {

/// The gameplay screen's own controls beside the run button: pause (planning and run), undo and clear
/// (planning, while no placement is under way and they have something to do), and the run's fast-forward with its speed. Follows the
/// level's run, its placer and its clock; the first placed piece brings the one-time removal prompt.
class UIRunControls final : public Platform::Component {
public:
    PLATFORM_TYPE(UIRunControls)

    /// Preference set once the player was told that a placed piece can be tapped and removed.
    static constexpr const char* kRemovePromptKey = "promptRemoveShown";
    /// How long that prompt stays, in real seconds.
    static constexpr float kPromptSeconds = 4.0f;

    // Button handlers, bound in the authored UI.
    void Pause();
    void Undo();
    void Clear();
    void CycleSpeed();

    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;

private:
    void Follow();
    void OnPlanChanged();

    Platform::Ref<Platform::GameObject> pauseButton;
    Platform::Ref<Platform::GameObject> undoButton;
    Platform::Ref<Platform::GameObject> clearButton;
    Platform::Ref<Platform::GameObject> fastForwardButton;
    Platform::Ref<Platform::Text> speedText;

    Platform::Ref<Platform::Component> _followed;
    // The hint showing the removal prompt, until the run starts (nothing can be removed then).
    Platform::Ref<Platform::Component> _prompted;
    Platform::Subscription _planChanged;
};

}  // namespace Hypercasual::Template::UI
