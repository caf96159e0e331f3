/*
 * Builds random vectors on one base method, the two-bound RandomizeV3, so each call of any method
 * here takes exactly three draws from the shared generator.
 */
#include "core/TemplateExt.h"

#include "platform/loop/Random.h"

namespace Hypercasual::Template {

glm::vec3 TemplateExt::RandomizeV3(float min, float max) {
    // Separate statements: the order of evaluation of constructor arguments is not the draw order.
    const float x = Platform::Random::Range(min, max);
    const float y = Platform::Random::Range(min, max);
    const float z = Platform::Random::Range(min, max);
    return {x, y, z};
}

glm::vec3 TemplateExt::RandomizeV3(const glm::vec3& /*vector*/, float min, float max) {
    return RandomizeV3(min, max);
}

glm::vec3 TemplateExt::RandomizeV3Add(const glm::vec3& original, float min, float max, bool normalize) {
    glm::vec3 offset = RandomizeV3(min, max);
    if (normalize) {
        const float length = glm::length(offset);
        // A zero offset has no direction, and dividing by its length would put NaN into the
        // result.
        if (length > 0.0f) offset /= length;
    }
    return original + offset;
}

glm::vec3 TemplateExt::RandomizeV3Multiply(const glm::vec3& original, float min, float max) {
    // The product is taken per component, so under the default bounds a component may change sign.
    return original * RandomizeV3(min, max);
}

}  // namespace Hypercasual::Template
