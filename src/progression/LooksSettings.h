#pragma once

#include <string>
#include <string_view>

#include "core/SingletonScriptable.h"
#include "platform/data/Dictionary.h"
#include "progression/LookData.h"

namespace Hypercasual::Template::GameplaySystem {

/// The walker looks a player can buy with stars, by name id, in the order the looks screen shows them.
/// The first is the look every player starts with: it costs nothing and is always owned.
class LooksSettings final : public Utilities::SingletonScriptable<LooksSettings> {
public:
    PLATFORM_TYPE(LooksSettings)

    /// Most stars a look may cost: far above what the levels pay, far below an overflow.
    static constexpr int kMaxPrice = 100000;

    const Platform::Dictionary<LookData>& Looks() const { return looks; }
    const LookData* Find(std::string_view name) const { return looks.Find(name); }
    /// The name of the first look.
    const std::string& DefaultLook() const { return looks.Entries().front().first; }

    void Reflect(Platform::Fields& fields) override;
    /// An empty list, a first look that costs stars, a price below 0 or above `kMaxPrice`, or a look with
    /// no caption is a `DataError`.
    void OnLoaded() override;

private:
    Platform::Dictionary<LookData> looks;
};

}  // namespace Hypercasual::Template::GameplaySystem
