#pragma once

#include <string>

#include "platform/data/Fields.h"
#include "platform/data/Template.h"
#include "platform/scene/Color.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Sprite.h"

namespace Hypercasual::Template::GameplaySystem {

/// One walker look: a body colour and, optionally, a hat, bought with stars.
struct LookData {
    /// Localization id of the look's name.
    std::string caption;
    /// Stars it costs; the first look of the list is free.
    int price = 0;
    /// The walker's body colour in this look.
    Platform::Color color{0.24f, 0.545f, 1.0f, 1.0f};
    /// Put on the walker's head; none for a bare head.
    Platform::Ref<Platform::Template> hat;
    /// Its portrait on the looks screen.
    Platform::Ref<Platform::Sprite> icon;

    void Reflect(Platform::Fields& fields);
};

}  // namespace Hypercasual::Template::GameplaySystem
