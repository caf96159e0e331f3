#pragma once

#include <glm/glm.hpp>

namespace Hypercasual::Template {

/// Random 3D vectors. Every draw is from the engine's global generator, for x, then y, then z, each
/// uniform in [min, max].
class TemplateExt {
public:
    static glm::vec3 RandomizeV3(float min, float max);
    /// Ignores `vector`: the same as RandomizeV3(min, max).
    static glm::vec3 RandomizeV3(const glm::vec3& vector, float min = -1.0f, float max = 1.0f);
    /// `original` plus a random offset; with `normalize` the offset is scaled to unit length (an offset
    /// drawn as exactly zero stays zero, so `original` comes back unchanged).
    static glm::vec3 RandomizeV3Add(const glm::vec3& original, float min = -1.0f, float max = 1.0f,
                                    bool normalize = false);
    /// `original` with each component multiplied by its own random factor.
    static glm::vec3 RandomizeV3Multiply(const glm::vec3& original, float min = -1.0f, float max = 1.0f);
};

}  // namespace Hypercasual::Template
