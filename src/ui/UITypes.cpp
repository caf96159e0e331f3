#include "ui/UITypes.h"

#include "platform/data/TypeRegistry.h"
#include "ui/HudTypes.h"
#include "ui/UILevelRoot.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template {

void RegisterUITypes(Platform::TypeRegistry& registry) {
    registry.Register<UI::UILevelRoot>();
    registry.Register<UI::UIScreenStart>();
    registry.Register<UI::UIScreenGameplay>();
    registry.Register<UI::UIScreenComplete>();
    registry.Register<UI::UIScreenFail>();
    registry.Register<UI::UISettings>();
    RegisterHudTypes(registry);
}

}  // namespace Hypercasual::Template
