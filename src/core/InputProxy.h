#pragma once

#include <glm/glm.hpp>

#include "core/SingletonMono.h"

namespace Hypercasual::Template {

/// The one place gameplay asks for the pointer: whether a press began and where the pointer is. Real
/// touches win over the mouse; the ad-recording cursor, while it replaces the pointer, wins over both for the
/// position.
class InputProxy : public Utilities::SingletonMono<InputProxy> {
public:
    PLATFORM_TYPE(InputProxy)

    /// With no real finger touching: whether the primary mouse button is held (every frame while held).
    /// Otherwise: whether the first finger touched down in this frame.
    bool IsFingerPressedDown() const;
    /// Screen pixels: the ad-recording cursor's hot spot while `AdRecCursorSettings.ReplaceMousePos` is on
    /// and the cursor is on screen; else the mouse when no real finger touches; else the first finger's
    /// position, z 0.
    glm::vec3 GetMousePos() const;
};

}  // namespace Hypercasual::Template
