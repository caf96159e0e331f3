#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::GameplaySystem {

/// Developer keys: Left Shift + W completes the level, Left Shift + S fails it, Left Shift and E going
/// down together jump the saved progression five levels ahead.
class Cheats final : public Utilities::SingletonMono<Cheats> {
public:
    PLATFORM_TYPE(Cheats)

protected:
    void Update() override;
};

}  // namespace Hypercasual::Template::GameplaySystem
