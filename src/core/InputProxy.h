#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "core/SingletonMono.h"

namespace Hypercasual::Template {

/// The one place gameplay asks for the pointer: whether a press began and where the pointer is. Real
/// touches win over the mouse; a fake pointer (the ad-recording cursor) wins over both for the position.
class InputProxy : public Utilities::SingletonMono<InputProxy> {
public:
    PLATFORM_TYPE(InputProxy)

    /// Gives the fake pointer's position in screen pixels while it replaces the real one, else nothing.
    using FakePointerProvider = std::function<std::optional<glm::vec3>()>;

    /// Installed by the ad-recording cursor; an empty function removes it.
    static void SetFakePointerProvider(FakePointerProvider provider);

    /// With no real finger touching: whether the primary mouse button is held (every frame while held).
    /// Otherwise: whether the first finger touched down in this frame.
    bool IsFingerPressedDown() const;
    /// Screen pixels: the fake pointer while it replaces the real one; else the mouse when no real finger
    /// touches; else the first finger's position, z 0.
    glm::vec3 GetMousePos() const;

private:
    static inline FakePointerProvider _fakePointer;
};

}  // namespace Hypercasual::Template
