#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "core/SingletonMono.h"

namespace Hypercasual::Template {

/// The one place gameplay asks for the pointer: whether a press began and where the pointer is. Real
/// touches win over the mouse; a registered pointer override (the ad-recording cursor), while it gives a
/// position, wins over both for the position.
class InputProxy : public Utilities::SingletonMono<InputProxy> {
public:
    PLATFORM_TYPE(InputProxy)

    /// With no real finger touching: whether the primary mouse button is held (every frame while held).
    /// Otherwise: whether the first finger touched down in this frame.
    bool IsFingerPressedDown() const;
    /// Screen pixels: the override's position while it gives one; else the mouse when no real finger
    /// touches; else the first finger's position, z 0.
    glm::vec3 GetMousePos() const;

    /// Gives the pointer's position in place of the real one, or nothing to let the real one serve.
    using PointerOverride = std::function<std::optional<glm::vec3>()>;
    /// Tools above the game register here, so the game never reaches up to them. The override stays until
    /// `ClearPointerOverride` with the same owner or another registration.
    void SetPointerOverride(const void* owner, PointerOverride override);
    void ClearPointerOverride(const void* owner);
    /// Whether an override gives the pointer's position now.
    bool HasPointerOverride() const { return _pointerOverride && _pointerOverride().has_value(); }

private:
    const void* _overrideOwner = nullptr;
    PointerOverride _pointerOverride;
};

}  // namespace Hypercasual::Template
