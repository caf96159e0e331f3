#pragma once

#include <string>
#include <vector>

namespace Platform {
class GameObject;
}

namespace Walkers::Test {

/// The phone shapes every screen is checked on: 9:16 (reference and small), 9:19.5 and 3:4.
struct PhoneShape {
    const char* name;
    int width, height;
};
extern const PhoneShape kPhoneShapes[4];
/// The same phones held sideways: 16:9 (reference and small), 19.5:9 and 4:3.
extern const PhoneShape kLandscapeShapes[4];

/// Window pixels a CSS pixel takes in the UI on a screen of this size, either way round: the UI is drawn
/// for a phone 360 CSS px wide at the 1080-unit reference, so 3 units a CSS px on the phone held upright.
float UiPixelRatio(int width, int height);

/// Checks the screen standards on the active part of a UI subtree, laid out for the current screen size:
/// every drawn element or control on screen and clear of the top 5 % and the bottom 3 % (full-screen
/// backdrops named "Background" aside); text of at least 44 reference pixels that fits its box; controls
/// that take presses at least 44 CSS px each way (132 reference pixels upright) with 24 reference pixels
/// between neighbours; and the named main buttons in the lower third.
void ExpectScreenRules(Platform::GameObject& subtree, int width, int height,
                       const std::vector<std::string>& lowerThird);
/// The same over several subtrees shown together (a screen and the HUD over it): their controls keep their
/// distance and their texts do not overlap across the subtrees too.
void ExpectScreenRules(const std::vector<Platform::GameObject*>& subtrees, int width, int height,
                       const std::vector<std::string>& lowerThird);

}  // namespace Walkers::Test
