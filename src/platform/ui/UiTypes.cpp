/*
 * Makes the UI's concrete components and its sprite asset known to the type registry, in one call
 * that the owner of the registry makes.
 */
#include "platform/ui/UiTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Platform {

// Abstract parts such as LayoutGroup are not listed, only the row and column forms. A new UI type
// meant for authored data needs its own line here.
void RegisterUiTypes(TypeRegistry& registry) {
    registry.Register<Canvas>();
    registry.Register<RectTransform>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Button>();
    registry.Register<Slider>();
    registry.Register<HorizontalLayoutGroup>();
    registry.Register<VerticalLayoutGroup>();
    registry.Register<LayoutElement>();
    registry.Register<EventSystem>();
    registry.Register<Sprite>();
}

}  // namespace Platform
