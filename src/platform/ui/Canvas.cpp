#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Canvas::Reflect(Fields& f) {
    f("renderMode", _renderMode)("sortingOrder", _sortingOrder)("referenceResolution", _referenceResolution)(
        "screenMatchMode", _screenMatchMode)("matchWidthOrHeight", _matchWidthOrHeight)("worldCamera",
                                                                                        _worldCamera);
}

Camera* Canvas::EventCamera() const {
    if (Camera* camera = _worldCamera.Get()) return camera;
    return Camera::main();
}

float Canvas::ScaleFactorFor(const glm::vec2& screen) const {
    return ScaleFactorFor(screen, _referenceResolution, _screenMatchMode, _matchWidthOrHeight);
}

float Canvas::ScaleFactorFor(const glm::vec2& screen, const glm::vec2& reference, ScreenMatchMode mode,
                             float matchWidthOrHeight) {
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f))
        return 1.0f;
    const float byWidth = screen.x / reference.x;
    const float byHeight = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand: {
            // A phone turned the other way round keeps its units' size: a button a thumb can press
            // held upright stays as big held sideways. The reference turns with the screen.
            const bool turned = (screen.x > screen.y) != (reference.x > reference.y);
            if (turned) return std::min(screen.x / reference.y, screen.y / reference.x);
            return std::min(byWidth, byHeight);
        }
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blended in log space, so halfway between a 2x and a 0.5x match is 1x, not 1.25x.
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2((1.0f - t) * std::log2(byWidth) + t * std::log2(byHeight));
        }
    }
    return 1.0f;
}

glm::mat4 Canvas::CanvasToWorld() const {
    if (_renderMode == RenderMode::WorldSpace) return transform().localToWorldMatrix();
    return glm::mat4(1.0f);
}

void Canvas::OnEnable() {
    UiSystem& ui = Engine::Current().System<UiSystem>();
    ui.AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Leaves the system it was registered in, which need not be the current engine's; null means
    // there is nothing to remove.
    if (_registeredIn) _registeredIn->RemoveCanvas(*this);
}

}  // namespace Platform
