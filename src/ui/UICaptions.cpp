/*
 * Small helpers that build translated captions and fit images to their sprites.
 */
#include "ui/UICaptions.h"

#include <fmt/format.h>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

std::string LevelCaption(int levelIndexDisplay) {
    return fmt::format("{0} {1}", UIText("level"), levelIndexDisplay);
}

std::string OptionalText(const std::string& id) {
    return id.empty() ? std::string() : UIText(id);
}

// A 200 by 80 sprite gives a size delta of 200 by 80, which is the real size only while the
// anchors coincide. Without a sprite the old size stays.
void SizeToSprite(Platform::Image& image) {
    Platform::Sprite* sprite = image.sprite();
    if (!sprite) return;
    if (auto* rect = image.rectTransform()) rect->SetSizeDelta(sprite->size());
}

}  // namespace Hypercasual::Template::UI
