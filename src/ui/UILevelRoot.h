#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Hypercasual::Template::UI {

class UIScreen;
class UIScreenStart;
class UIScreenGameplay;
class UIScreenComplete;
class UIScreenFail;

/// The level's UI root: shows exactly one of its four screens at a time.
class UILevelRoot final : public Platform::Component {
public:
    PLATFORM_TYPE(UILevelRoot)

    /// Registers the screens and hides them all.
    void Init();
    UIScreenStart* ToStart();
    UIScreenGameplay* ToGameplay();
    UIScreenComplete* ToComplete();
    UIScreenFail* ToFail();

    void Reflect(Platform::Fields& fields) override;

private:
    void ShowOnlyOne(UIScreen* screen);

    Platform::Ref<UIScreenStart> startScreen;
    Platform::Ref<UIScreenGameplay> gameplayScreen;
    Platform::Ref<UIScreenComplete> completeScreen;
    Platform::Ref<UIScreenFail> failScreen;
    std::vector<Platform::Ref<UIScreen>> _screens;
};

}  // namespace Hypercasual::Template::UI
