/*
 * Describes the list of looks to the field reader and refuses a bad one after loading. The Reflect
 * methods tie stored names to members, then OnLoaded walks the entries in list order and throws a
 * DataError at the first fault, with the path to it.
 */
#include "progression/LooksSettings.h"

#include <fmt/format.h>

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::GameplaySystem {

void LookData::Reflect(Platform::Fields& f) {
    f("caption", caption)("price", price)("color", color)("hat", hat)("icon", icon);
}

void LooksSettings::Reflect(Platform::Fields& f) {
    f("looks", looks);
}

void LooksSettings::OnLoaded() {
    // DefaultLook takes the front entry without a check, so an empty list must stop here.
    if (looks.Count() == 0) throw Platform::DataError(assetPath(), "/looks", "the look list is empty");
    bool first = true;
    for (const auto& [name, look] : looks.Entries()) {
        const std::string path = Platform::JoinPath("/looks", name);
        if (name.empty()) throw Platform::DataError(assetPath(), path, "a look needs a name");
        if (look.caption.empty())
            throw Platform::DataError(assetPath(), path + "/caption", "a look needs a caption id");
        // Both ends are allowed: 0 and 100000 pass, -1 and 100001 throw.
        if (look.price < 0 || look.price > kMaxPrice)
            throw Platform::DataError(assetPath(), path + "/price",
                                      fmt::format("{} is outside 0 to {}", look.price, kMaxPrice));
        // Every player owns the first look, so it cannot have been paid for.
        if (first && look.price != 0)
            throw Platform::DataError(assetPath(), path + "/price",
                                      fmt::format("the first look is every player's and costs 0, not {}",
                                                  look.price));
        first = false;
    }
}

}  // namespace Hypercasual::Template::GameplaySystem
