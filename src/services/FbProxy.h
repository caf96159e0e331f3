#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// The social SDK's consent-gated start arrives with the analytics and social capability.
class FbProxy final : public Utilities::SingletonMono<FbProxy> {
public:
    PLATFORM_TYPE(FbProxy)
};

}  // namespace Hypercasual::Template::Services
