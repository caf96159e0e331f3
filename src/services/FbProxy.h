#pragma once

#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// The social SDK's proxy. It has no operation: only the bootstrap (`Common`) starts the social SDK.
class FbProxy final : public Utilities::SingletonMono<FbProxy> {
public:
    PLATFORM_TYPE(FbProxy)
};

}  // namespace Hypercasual::Template::Services
