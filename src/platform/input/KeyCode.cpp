/*
 * Maps keys to names and back through one table indexed by enum value, which also feeds the text
 * that lists the valid names in errors.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <string>

namespace Platform {

namespace {
const std::array<std::string, static_cast<std::size_t>(KeyCode::Count)>& Names() {
    // Built on the first call and kept for the life of the program, so the string views
    // KeyCodeName returns stay valid.
    static const auto names = [] {
        std::array<std::string, static_cast<std::size_t>(KeyCode::Count)> n;
        n[0] = "None";
        for (int i = 0; i < 26; ++i)
            n[static_cast<std::size_t>(KeyCode::A) + i] = std::string(1, char('A' + i));
        for (int i = 0; i < 10; ++i)
            n[static_cast<std::size_t>(KeyCode::Alpha0) + i] = "Alpha" + std::to_string(i);
        const char* rest[] = {"LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
                              "RightAlt",  "Space",      "Return",      "Escape",       "Backspace",
                              "Tab",       "UpArrow",    "DownArrow",   "LeftArrow",    "RightArrow"};
        // The names follow the enum's order from LeftShift on: LeftShift is 37, so the 15 names
        // fill 37 to 51 and F1 lands on 52. A key inserted in the enum needs its name at the same
        // place here.
        std::size_t k = static_cast<std::size_t>(KeyCode::LeftShift);
        for (const char* name : rest) n[k++] = name;
        for (int i = 1; i <= 12; ++i) n[k++] = "F" + std::to_string(i);
        return n;
    }();
    return names;
}
}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    // A value cast from outside the enum's range reads as "None".
    return i < Names().size() ? std::string_view(Names()[i]) : std::string_view("None");
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    const auto& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

std::string DescribeKeyCodeNames() {
    std::string out = "None, A to Z, Alpha0 to Alpha9";
    for (auto k = static_cast<std::size_t>(KeyCode::LeftShift); k < static_cast<std::size_t>(KeyCode::F1);
         ++k)
        out += ", " + Names()[k];
    return out + ", F1 to F12";
}

}  // namespace Platform
