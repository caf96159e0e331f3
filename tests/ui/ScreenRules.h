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

/// Checks the screen standards on the active part of a UI subtree, laid out for the current screen size:
/// every drawn element or control on screen and clear of the top 5 % and the bottom 3 % (full-screen
/// backdrops named "Background" aside); text of at least 44 reference pixels that fits its box; controls
/// that take presses at least 132 reference pixels each way with 24 between neighbours; and the named
/// main buttons in the lower third.
void ExpectScreenRules(Platform::GameObject& subtree, int width, int height,
                       const std::vector<std::string>& lowerThird);
/// The same over several subtrees shown together (a screen and the HUD over it): their controls keep their
/// distance and their texts do not overlap across the subtrees too.
void ExpectScreenRules(const std::vector<Platform::GameObject*>& subtrees, int width, int height,
                       const std::vector<std::string>& lowerThird);

}  // namespace Walkers::Test
