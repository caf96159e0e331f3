#pragma once

#include <optional>
#include <string>

namespace Walkers {

/// The device's locale code ("ru_RU.UTF-8", "pt_BR") from the environment, in POSIX order: LC_ALL, then
/// LC_MESSAGES, then LANG. None when none is set or the first one set is the C locale.
std::optional<std::string> DeviceLocale();

}  // namespace Walkers
