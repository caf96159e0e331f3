#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Hypercasual::Template::UI {

/// One level on the map: its number and best stars, the level the progression plays next marked in the
/// signal colour, a level not reached yet locked (a padlock, no press).
class UIMapLevel final : public Platform::Component {
public:
    PLATFORM_TYPE(UIMapLevel)

    enum class State { Won, Next, Locked };

    void Init(int number, int bestStars, State state);
    State GetState() const { return _state; }
    int BestStars() const { return _bestStars; }
    Platform::Button* GetButton() const { return button.Get(); }

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::Ref<Platform::Button> button;
    Platform::Ref<Platform::Image> face;
    Platform::Ref<Platform::Text> numberText;
    Platform::Ref<Platform::GameObject> lockIcon;
    std::vector<Platform::Ref<Platform::Image>> stars;
    State _state = State::Locked;
    int _bestStars = 0;
};

}  // namespace Hypercasual::Template::UI
