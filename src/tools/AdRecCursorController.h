#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "core/InputProxy.h"
#include "core/SingletonMono.h"
#include "platform/scene/Ref.h"
#include "tools/AdRecCanvas.h"

namespace Hypercasual::Template::AdRec {

class AdRecCanvas;

/// The fake cursor for recording adverts with a mouse: drawn on its own canvas over the game, it fades in
/// while the right button is held and out when it is let go, glides after the pointer while visible (and
/// sits on it while invisible), and shrinks and springs back on a middle click. C shows or hides the
/// system pointer. Off (its object inactive) unless `AdRecCursorSettings.IsAdRec`.
class AdRecCursorController final : public Utilities::SingletonMono<AdRecCursorController> {
public:
    PLATFORM_TYPE(AdRecCursorController)

    /// Visibility, 0 to 1; also the cursor's alpha.
    float CursorTimer() const { return _cursorTimer; }
    bool IsCursorClicking() const { return _isCursorClicking; }
    AdRecCanvas* Canvas() const { return _canvas.Get(); }

    /// The cursor's hot spot in screen pixels (z 0) while the game reads the fake cursor as its pointer
    /// (`AdRecCursorSettings.ReplaceMousePos`) and a cursor canvas exists; nothing otherwise. Registered
    /// with `InputProxy` as its pointer override while the tool is on.
    static std::optional<glm::vec3> ReplacedPointer();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SpawnCanvas();
    void MoveCursor(float dt);
    void StartPress();

    Platform::Ref<AdRecCanvas> _canvas;
    Platform::Ref<InputProxy> _inputProxy;
    float _cursorTimer = 0.0f;
    bool _isCursorClicking = false;
};

}  // namespace Hypercasual::Template::AdRec
