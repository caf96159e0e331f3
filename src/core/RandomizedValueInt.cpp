/*
 * Draws an int from authored bounds at each read: min 1 and max 4 give 1, 2 or 3.
 */
#include "core/RandomizedValueInt.h"

#include "platform/data/Fields.h"
#include "platform/loop/Random.h"

namespace Hypercasual::Template {

int RandomizedValueInt::Value() const {
    return Platform::Random::Range(min, max);
}

void RandomizedValueInt::Reflect(Platform::Fields& fields) {
    fields("min", min)("max", max);
}

}  // namespace Hypercasual::Template
