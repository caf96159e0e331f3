#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/loop/EngineSystem.h"
#include "platform/scene/Ref.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawList.h"

namespace Platform {

class Canvas;
class Engine;
class GameObject;
class RectTransform;
class Selectable;

/// The engine's UI: it knows the enabled canvases, lays them out, hands their draw lists to the renderer
/// (it is the engine's `UiDrawSource`) and is the event system that turns fingers into presses and
/// clicks. Created with the first canvas; one per engine.
///
/// Pointers: a finger that touches down on a UI element (a graphic with `raycastTarget`, hit front to
/// back: screen canvases from the highest sorting order down, then world canvases nearest first) belongs
/// to the UI until it is lifted, and `IsPointerOverUI` says so from the frame it touches down, in every
/// phase of the frame, through the frame it is lifted. World input asks that first and leaves such
/// fingers alone. The press goes to the nearest `Selectable` at or above the hit element. Presses,
/// drags, releases and clicks are delivered once a frame after `Update` and the routines, before tweens
/// and animators advance, in the order of the frame's fingers; the mouse standing in for a finger is one
/// more finger.
class UiSystem final : public EngineSystem, public UiDrawSource {
public:
    UiSystem();
    ~UiSystem() override;

    int Order() const override { return -100; }
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;
    void BeforeSceneUnload() override;
    void CollectUiDraws(int screenWidth, int screenHeight, std::vector<UiCanvasDraw>& out) override;

    // Layout -------------------------------------------------------------------------------------------

    /// Lays out every canvas now for the screen of the engine's input state (or the given size).
    void UpdateLayout();
    void UpdateLayout(const glm::vec2& screen);
    /// Lays out unless that already happened in this frame (what laid-out values read through).
    void EnsureLayout();
    /// The root canvases of the latest layout, in drawing order (world canvases first).
    std::vector<Canvas*> RootCanvases() const;

    // Pointers -----------------------------------------------------------------------------------------

    /// Whether any finger of this frame belongs to the UI; with no finger, whether the mouse is over it.
    bool IsPointerOverUI();
    /// Whether that finger belongs to the UI (touched down on it). For `Finger::kMouseId` while the mouse
    /// is not pressed: whether the mouse is over the UI.
    bool IsPointerOverUI(int fingerId);
    /// Whether a UI element takes hits at that screen position (pixels, origin bottom left).
    bool IsPointerOverUI(const glm::vec2& screenPosition);
    /// The object of the frontmost graphic hit at a screen position, or null.
    GameObject* Raycast(const glm::vec2& screenPosition);
    /// A screen position in an element's space (origin at its pivot); empty when the element is not laid
    /// out or the position does not meet its canvas's plane.
    std::optional<glm::vec2> ScreenToLocal(RectTransform& element, const glm::vec2& screenPosition);

    struct FoundElement {
        GameObject* object = nullptr;
        /// Its rect's centre in screen pixels; empty when it is behind the camera of its world canvas.
        std::optional<glm::vec2> screenCenter;
    };
    /// The frontmost active element of a laid-out canvas whose object is named `name`.
    FoundElement FindActiveElement(std::string_view name);

    // Drawing ------------------------------------------------------------------------------------------

    GlyphAtlas& glyphAtlas() { return _glyphs; }
    /// Screen pixels per unit of an element's space, for the canvas being drawn (0 when unknown).
    float PixelsPerCanvasUnit(const glm::mat3& localToCanvas) const;

    // Canvases register themselves while enabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Node {
        GameObject* object = nullptr;
        Rect local;
        glm::mat3 toCanvas{1.0f};
        glm::mat3 hitToCanvas{1.0f};  // without the controls' press scale
        bool raycastTarget = false;
    };
    struct CanvasFrame {
        Canvas* canvas = nullptr;
        bool world = false;
        glm::mat4 toWorld{1.0f};
        std::vector<Node> nodes;  // drawing order
    };
    struct Hit {
        const CanvasFrame* frame = nullptr;
        const Node* node = nullptr;
    };
    struct Pointer {
        int id = 0;
        int downFrame = 0;
        bool overUi = false;
        Ref<Selectable> handler;
        bool pressed = false;  // the handler took the press
        bool ended = false;    // lifted or cancelled; forgotten in the next frame
    };

    void Visit(CanvasFrame& frame, GameObject& object, RectTransform* rect, const glm::mat3& toCanvas,
               const glm::mat3& hitToCanvas, const Rect& local);
    glm::vec2 InputScreen() const;
    std::optional<Hit> HitAt(const glm::vec2& screenPosition) const;
    /// The point of a world canvas's plane under a screen position.
    std::optional<glm::vec2> CanvasPoint(const CanvasFrame& frame, const glm::vec2& screenPosition,
                                         float* distance) const;
    const CanvasFrame* FrameOf(const Canvas* canvas) const;
    Selectable* HandlerFor(const Hit& hit) const;
    /// Records the UI's claim on this frame's new fingers; once a frame, on first need.
    void CapturePresses();
    /// The pointer a finger entry of this frame belongs to.
    std::optional<std::size_t> PointerFor(int fingerId, bool down) const;

    Engine* _engine = nullptr;
    std::vector<Ref<Canvas>> _canvases;
    std::uint64_t _nextRegistration = 0;
    std::vector<CanvasFrame> _frames;  // drawing order
    int _layoutFrame = -1;
    bool _inLayout = false;
    const CanvasFrame* _drawing = nullptr;

    std::vector<Pointer> _pointers;
    int _capturedFrame = -1;

    GlyphAtlas _glyphs;
};

}  // namespace Platform
