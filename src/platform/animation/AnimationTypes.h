#pragma once

namespace Platform {

class TypeRegistry;

/// Registers `Animator`, `AnimatorController` and `AnimationClip` for authored data.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace Platform
