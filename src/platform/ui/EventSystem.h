#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace Platform {

class GameObject;

/// The scene's handle on the UI's event system, for components that are given one by reference (the
/// camera rig's `eventSystem`). The UI works without it; every call asks the engine's `UiSystem`.
class EventSystem final : public Component {
public:
    PLATFORM_TYPE(EventSystem)

    /// Whether any finger of this frame belongs to the UI (touched down on it); with no finger, whether
    /// the mouse is over the UI.
    bool IsPointerOverUI() const;
    /// Whether the finger belongs to the UI, from the frame it touches down through the frame it is lifted.
    bool IsPointerOverUI(int fingerId) const;
    /// Whether a UI element takes hits at a screen position (pixels, origin bottom left).
    bool IsPointerOverUI(const glm::vec2& screenPosition) const;
    /// The object of the frontmost UI graphic hit at a screen position, or null.
    GameObject* Raycast(const glm::vec2& screenPosition) const;
};

}  // namespace Platform
