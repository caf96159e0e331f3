/*
 * Draws a float between two authored bounds at each read; only the bounds are stored, never a
 * drawn value.
 */
#include "core/RandomizedValueFloat.h"

#include "platform/data/Fields.h"
#include "platform/loop/Random.h"

namespace Hypercasual::Template {

float RandomizedValueFloat::Value() const {
    return Platform::Random::Range(min, max);
}

void RandomizedValueFloat::Reflect(Platform::Fields& fields) {
    fields("min", min)("max", max);
}

}  // namespace Hypercasual::Template
