#pragma once

#include "core/SingletonMono.h"
#include "platform/ui/Image.h"

namespace Hypercasual::Template::AdRec {

/// The root of the ad-recording cursor's canvas: a screen canvas above the game, at one unit per screen
/// pixel, with the cursor image anchored at its centre.
class AdRecCanvas final : public Utilities::SingletonMono<AdRecCanvas> {
public:
    PLATFORM_TYPE(AdRecCanvas)

    Platform::Image* CursorImage() const { return cursorImage.Get(); }

    void Reflect(Platform::Fields& fields) override;

private:
    Platform::Ref<Platform::Image> cursorImage;
};

}  // namespace Hypercasual::Template::AdRec
