/*
 * Draws its own cursor image for recordings and can give the image's position to the game as the
 * pointer. Awake switches the object off unless recording is on; otherwise it registers
 * ReplacedPointer with the input proxy, and OnDestroy withdraws it. Update spawns the canvas when
 * there is none, then fades and moves the image. A middle press runs a scale tween in and out, and
 * _isCursorClicking holds off another press until that ends.
 */
#include "tools/AdRecCursorController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "core/InputProxy.h"
#include "platform/data/Template.h"
#include "platform/input/Cursor.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tools/AdRecCanvas.h"
#include "tools/AdRecCursorSettings.h"

namespace Hypercasual::Template::AdRec {

using namespace Platform;

namespace {
constexpr int kRightButton = 1;
constexpr int kMiddleButton = 2;

// The formulas assume one canvas unit per screen pixel, whatever the window's size.
void MatchScreen(AdRecCanvas& canvas) {
    if (auto* c = canvas.GetComponent<Platform::Canvas>()) {
        c->SetReferenceResolution(
            {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    }
}
}  // namespace

std::optional<glm::vec3> AdRecCursorController::ReplacedPointer() {
    const AdRecCursorSettings* settings = AdRecCursorSettings::Instance();
    if (!settings || !settings->ReplaceMousePos()) return std::nullopt;
    AdRecCanvas* canvas = AdRecCanvas::Instance();
    Image* image = canvas ? canvas->CursorImage() : nullptr;
    RectTransform* rect = image ? image->rectTransform() : nullptr;
    // With no cursor on screen (the tool is off) the real pointer serves.
    if (!rect) return std::nullopt;
    // Serves as a screen position because MatchScreen keeps one canvas unit to one pixel.
    return rect->WorldPosition();
}

void AdRecCursorController::Awake() {
    if (!AdRecCursorSettings::Required().IsAdRec()) {
        gameObject().SetActive(false);
        return;
    }
    if (InputProxy* proxy = InputProxy::Instance()) {
        // Remembered so that OnDestroy clears the override on the proxy it was set on, whatever
        // Instance() returns by then.
        _inputProxy = proxy;
        proxy->SetPointerOverride(this, [] { return ReplacedPointer(); });
    }
}

void AdRecCursorController::OnDestroy() {
    if (InputProxy* proxy = _inputProxy.Get()) proxy->ClearPointerOverride(this);
}

void AdRecCursorController::Update() {
    // Spawning comes first, so a new canvas is faded and placed in the frame it appears.
    SpawnCanvas();
    MoveCursor(Time::DeltaTime());
    if (Input::GetKeyDown(KeyCode::C)) Platform::Cursor::SetVisible(!Platform::Cursor::visible());
}

void AdRecCursorController::SpawnCanvas() {
    if (_canvas) return;
    // A press whose canvas went with a scene change never finished; the new cursor starts at rest.
    _isCursorClicking = false;
    const AdRecCursorSettings& settings = AdRecCursorSettings::Required();
    // Without a prefab nothing is spawned, and the next Update tries again.
    if (!settings.CanvasPrefab()) return;
    _canvas = Instantiate<AdRecCanvas>(*settings.CanvasPrefab());
    AdRecCanvas* canvas = _canvas.Get();
    if (!canvas || !canvas->CursorImage()) return;
    MatchScreen(*canvas);
    Image& image = *canvas->CursorImage();
    Sprite* sprite = settings.CursorSprite();
    image.SetSprite(sprite);
    RectTransform* rect = image.rectTransform();
    if (sprite && rect) {
        rect->SetSizeDelta(sprite->size());
        // Turns a pivot in pixels into a fraction of the size: (16, 48) on a 64 by 64 sprite
        // becomes (0.25, 0.75).
        rect->SetPivot(sprite->pivot() / sprite->size());
    }
    image.transform().SetLocalScale({settings.Scale().x, settings.Scale().y, 0.0f});
    image.transform().SetLocalRotation(glm::angleAxis(glm::radians(settings.Angle()), glm::vec3(0, 0, 1)));
}

void AdRecCursorController::MoveCursor(float dt) {
    AdRecCanvas* canvas = _canvas.Get();
    Image* image = canvas ? canvas->CursorImage() : nullptr;
    RectTransform* rect = image ? image->rectTransform() : nullptr;
    if (!rect) return;
    // Repeated on each move, so a resized window is matched before the target is worked out.
    MatchScreen(*canvas);
    const AdRecCursorSettings& settings = AdRecCursorSettings::Required();

    // The timer runs from 0, hidden, to 1, fully shown, and is used as the alpha. With a ShowTime
    // of 0.5, a frame of 0.1 seconds adds 0.2, so five frames of holding the right button show the
    // cursor fully.
    _cursorTimer +=
        Input::GetMouseButton(kRightButton) ? dt / settings.ShowTime() : -dt / settings.HideTime();
    _cursorTimer = std::clamp(_cursorTimer, 0.0f, 1.0f);
    Color color = image->color();
    color.a = _cursorTimer;
    image->SetColor(color);

    const glm::vec2 current = rect->anchoredPosition();
    const glm::vec3 pointer =
        InputProxy::Instance() ? InputProxy::Instance()->GetMousePos() : Input::MousePosition();
    // Moves the origin from the screen's corner to its centre, where the image is anchored: on a
    // 1080 by 1920 screen, (540, 960) becomes (0, 0).
    const glm::vec2 target(pointer.x - static_cast<float>(Screen::width()) / 2.0f,
                           pointer.y - static_cast<float>(Screen::height()) / 2.0f);
    // While fully hidden the image jumps straight to the pointer, so it fades in there instead of
    // sliding over from its old place.
    glm::vec2 next = target;
    if (_cursorTimer > std::numeric_limits<float>::denorm_min()) {
        // The same share of the remaining distance per second at any frame rate.
        const float k = std::clamp(1.0f - std::pow(1.0f - settings.LerpValue(), dt), 0.0f, 1.0f);
        // With a LerpValue of 0.75, a step of 0.5 seconds gives k = 1 - 0.25^0.5 = 0.5; two such
        // steps cover 0.75 of the way, the same as one step of a full second.
        next = current + (target - current) * k;
    }
    rect->SetAnchoredPosition(next);

    if (!_isCursorClicking && Input::GetMouseButtonDown(kMiddleButton)) StartPress();
}

// Relies on MoveCursor having just found the canvas and its image, so neither is checked here.
void AdRecCursorController::StartPress() {
    const AdRecCursorSettings& settings = AdRecCursorSettings::Required();
    Transform& cursor = _canvas->CursorImage()->transform();
    _isCursorClicking = true;
    // The tween may finish after this component or the canvas is gone, so the callbacks look both
    // up again through references.
    Ref<AdRecCursorController> self = this;
    Ref<Transform> target = &cursor;
    const float s = settings.ClickScale();
    Tween::Scale(cursor, glm::vec3(s), settings.ClickInTime())
        .SetEase(settings.ClickInEase())
        .OnComplete([self, target] {
            AdRecCursorController* controller = self.Get();
            Transform* t = target.Get();
            // If only the canvas is gone, the flag stays set here and SpawnCanvas clears it for
            // the next one.
            if (!controller || !t) return;
            const AdRecCursorSettings& settings = AdRecCursorSettings::Required();
            Tween::Scale(*t, {settings.Scale().x, settings.Scale().y, 0.0f}, settings.ClickOutTime())
                .SetEase(settings.ClickOutEase())
                .SetDelay(settings.ClickStayTime())
                .OnComplete([self] {
                    // Cleared only when the way back is done, so middle presses during the
                    // animation are ignored.
                    if (AdRecCursorController* c = self.Get()) c->_isCursorClicking = false;
                });
        });
}

}  // namespace Hypercasual::Template::AdRec
