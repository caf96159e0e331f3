#pragma once

#include "platform/data/Json.h"

namespace Walkers {

/// The game's state as one JSON object, members named as the game names them.
Platform::Json DumpState();

}  // namespace Walkers
