#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "ui/UIScreen.h"

namespace Hypercasual::Template::UI {

/// The screen of the planning phase and the run: the planning caption and the run button while the player
/// plans, the walker progress once the run started. It goes at once when hidden, without an outro.
class UIScreenGameplay final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenGameplay)

    /// The planning layout, with its captions.
    void Init();
    /// The run layout: no run button (so it cannot be pressed twice), no planning caption, the walker
    /// progress and the restart button shown (a run the player gives up on is retried from here).
    void RunStarted();
    /// A hint on the planning caption's band covers it: the caption makes way while it shows.
    void SetCaptionCovered(bool covered);
    void Hide() override;
    void RefreshTexts() override;

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::Ref<Platform::GameObject> trovaksProgress;
    Platform::Ref<Platform::GameObject> runButton;
    Platform::Ref<Platform::GameObject> restartButton;
    Platform::Ref<Platform::GameObject> planningText;
    Platform::Ref<Platform::GameObject> startText;
    bool _isRunStarted = false;
    bool _isCaptionCovered = false;
};

}  // namespace Hypercasual::Template::UI
