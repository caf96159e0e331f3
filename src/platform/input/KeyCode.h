#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

/// Keyboard keys by label. Names (for scripts and authored data) are the enumerator names.
// clang-format off: one row per group reads better than one key a line
enum class KeyCode : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};
// clang-format on

std::string_view KeyCodeName(KeyCode key);
std::optional<KeyCode> ParseKeyCode(std::string_view name);
/// Every key name, in short: "None, A to Z, Alpha0 to Alpha9, LeftShift, ..., F1 to F12" (for errors).
std::string DescribeKeyCodeNames();

}  // namespace Platform
