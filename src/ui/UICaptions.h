#pragma once

#include <string>

namespace Platform {
class Image;
}

namespace Hypercasual::Template::UI {

// What the start, fail and complete screens fill alike.

/// "{0} {1}": the translation of "level" and the displayed level number.
std::string LevelCaption(int levelIndexDisplay);
/// The translation of an id, or "" for the empty id (without a lookup).
std::string OptionalText(const std::string& id);
/// Sizes a button's image to its sprite's pixels; the buttons are authored with their anchors closed.
void SizeToSprite(Platform::Image& image);

}  // namespace Hypercasual::Template::UI
