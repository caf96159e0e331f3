#pragma once

namespace Platform {
class Fields;
}

namespace Hypercasual::Template {

/// A float authored as a range; every read of `Value()` draws anew.
struct RandomizedValueFloat {
    /// Included.
    float min = 0.0f;
    /// Included.
    float max = 0.0f;

    /// Uniform in [min, max], from the engine's global generator.
    float Value() const;

    void Reflect(Platform::Fields& fields);
};

}  // namespace Hypercasual::Template
