#pragma once

namespace Platform {
class Fields;
}

namespace Hypercasual::Template {

/// An int authored as a range; every read of `Value()` draws anew.
struct RandomizedValueInt {
    /// Included.
    int min = 0;
    /// Excluded.
    int max = 0;

    /// Uniform in [min, max), from the engine's global generator; `min` when max <= min.
    int Value() const;

    void Reflect(Platform::Fields& fields);
};

}  // namespace Hypercasual::Template
