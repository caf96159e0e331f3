#include "GameTypes.h"

#include "core/Common.h"
#include "core/CommonSettings.h"
#include "core/InputProxy.h"
#include "platform/data/TypeRegistry.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"
#include "services/AdsProxy.h"
#include "services/FbProxy.h"
#include "services/GameAnaylticsProxy.h"
#include "tools/Cheats.h"
#include "ui/UILevelRoot.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"
#include "ui/UISettings.h"

namespace Hypercasual::Template {

void RegisterGameTypes(Platform::TypeRegistry& registry) {
    registry.Register<Common>();
    registry.Register<CommonSettings>();
    registry.Register<InputProxy>();
    registry.Register<GameplaySystem::Gameplay>();
    registry.Register<GameplaySystem::GameplaySettings>();
    registry.Register<GameplaySystem::Level>();
    registry.Register<GameplaySystem::Cheats>();
    registry.Register<Services::AdsProxy>();
    registry.Register<Services::GameAnaylticsProxy>();
    registry.Register<Services::FbProxy>();
    registry.Register<UI::UILevelRoot>();
    registry.Register<UI::UIScreenStart>();
    registry.Register<UI::UIScreenGameplay>();
    registry.Register<UI::UIScreenComplete>();
    registry.Register<UI::UIScreenFail>();
    registry.Register<UI::UISettings>();
}

}  // namespace Hypercasual::Template
