#include "DeviceLocale.h"

#include <cstdlib>
#include <string_view>

namespace Walkers {

std::optional<std::string> DeviceLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // The first one set decides, as for every program; "C", "POSIX" and "C.UTF-8" name no language.
        const std::string_view code(value);
        const std::string_view base = code.substr(0, code.find_first_of(".@"));
        if (base == "C" || base == "POSIX") return std::nullopt;
        return std::string(code);
    }
    return std::nullopt;
}

}  // namespace Walkers
