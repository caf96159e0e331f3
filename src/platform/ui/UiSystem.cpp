/*
 * Turns the active root canvases into flat lists of nodes in `_frames`, then answers hit tests,
 * pointer events and draw requests from those lists. A layout pass adds a parent before its
 * children, so walking forwards draws back to front and walking backwards meets the frontmost
 * element first. Presses are captured once a frame together with the control they landed on, and
 * FrameUpdate later sends down, drag, up and cancel to that control. Drawing lays out again for
 * the renderer's screen size, then prepares the graphics before it fills meshes. A Hit points into
 * `_frames`, so it is stale after the next layout.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/input/Finger.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiMeshBuilder.h"

namespace Platform {

namespace {
// GLM matrices are indexed by column, so `m[2]` is the offset added to a point whose third
// component is 1.
glm::mat3 Translation(const glm::vec2& t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::mat3 Scaling(const glm::vec2& s) {
    glm::mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

// The rotation as it turns the element's plane: exact for turns about z; a turn about x or y shows as
// the foreshortening it causes (a card flip).
glm::mat3 PlaneRotation(const glm::quat& q) {
    // Keeps the turned x and y axes but drops their z parts. A 60 degree turn about y gives an x
    // axis of about (0.5, 0), so the element shows at half width.
    const glm::mat3 r = glm::mat3_cast(q);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(r[0].x, r[0].y, 0.0f);
    m[1] = glm::vec3(r[1].x, r[1].y, 0.0f);
    return m;
}

// The signed area scale of the 2D part; it is negative for a mirrored element, so callers take its
// absolute value.
float Determinant2(const glm::mat3& m) {
    return m[0][0] * m[1][1] - m[1][0] * m[0][1];
}

// The matrices built here keep (0, 0, 1) as their bottom row, so the 2D determinant alone decides.
// A scale of 0 on either axis gives 0 and is refused, as are infinite and NaN values.
bool Invertible(const glm::mat3& m) {
    const float d = Determinant2(m);
    return std::isfinite(d) && std::abs(d) > 1e-12f;
}

}  // namespace

// The engine pointer is kept and used again in the destructor, so the engine must outlive this
// object.
UiSystem::UiSystem() : _engine(&Engine::Current()) {
    _engine->SetUiDrawSource(this);
}

// Gives up the draw source only while it is still this object, so a system registered later keeps
// its place. Canvases that still exist lose their back pointer, which would otherwise dangle.
UiSystem::~UiSystem() {
    if (_engine->uiDrawSource() == this) _engine->SetUiDrawSource(nullptr);
    for (auto& canvas : _canvases) {
        if (canvas) canvas->_registeredIn = nullptr;
    }
}

// Adding a canvas twice changes nothing. The registration number only grows and breaks ties in the
// drawing order: of two canvases of the same kind and sorting order, the one added later is drawn
// on top.
void UiSystem::AddCanvas(Canvas& canvas) {
    if (canvas._registeredIn == this) return;
    canvas._registeredIn = this;
    canvas._registration = ++_nextRegistration;
    _canvases.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
    canvas._registeredIn = nullptr;
}

// Layout ---------------------------------------------------------------------------------------------------

glm::vec2 UiSystem::InputScreen() const {
    const ScreenMetrics& s = _engine->input().screen();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

void UiSystem::UpdateLayout() {
    UpdateLayout(InputScreen());
}

// Accepts a layout made earlier in this frame, so changes since then are not seen; callers that
// need them use UpdateLayout.
void UiSystem::EnsureLayout() {
    if (_inLayout || _layoutFrame == _engine->time().frameCount) return;
    UpdateLayout();
}

// Rebuilds `_frames` from nothing. A call made while a pass is running returns at once, because
// clearing the list would destroy the frame that Visit is filling.
void UiSystem::UpdateLayout(const glm::vec2& screen) {
    if (_inLayout) return;
    _inLayout = true;
    _layoutFrame = _engine->time().frameCount;
    _frames.clear();
    // With dead references gone, the loop below can use `Get()` without a null check.
    std::erase_if(_canvases, [](const Ref<Canvas>& c) { return !c; });

    std::vector<Canvas*> roots;
    for (const auto& ref : _canvases) {
        Canvas* canvas = ref.Get();
        if (!canvas->IsActiveAndEnabled()) continue;
        // A canvas below another active canvas is no root: its object is visited as part of the
        // outer tree, and listing it here too would draw it twice. A disabled outer canvas does
        // not count, and the search goes on above it.
        bool nested = false;
        for (Transform* up = canvas->transform().parent(); up && !nested; up = up->parent()) {
            const Canvas* outer = up->gameObject().GetComponent<Canvas>();
            nested = outer && outer->IsActiveAndEnabled();
        }
        if (!nested) roots.push_back(canvas);
    }
    // Drawing order: world canvases (drawn with the world), then screen canvases by sorting order.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aWorld = a->renderMode() == RenderMode::WorldSpace;
        const bool bWorld = b->renderMode() == RenderMode::WorldSpace;
        if (aWorld != bWorld) return aWorld;
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->_registration < b->_registration;
    });

    try {
        for (Canvas* canvas : roots) {
            CanvasFrame frame;
            frame.canvas = canvas;
            frame.world = canvas->renderMode() == RenderMode::WorldSpace;
            RectTransform* rt = canvas->GetComponent<RectTransform>();
            Rect local;
            glm::mat3 toCanvas(1.0f);
            if (frame.world) {
                const glm::vec2 size = rt ? rt->sizeDelta() : glm::vec2(100.0f);
                const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
                // Puts the pivot at the local origin: a size of 200 by 100 with pivot (0.5, 0.5)
                // gives a rect from (-100, -50) to (100, 50). `toCanvas` stays the identity, since
                // `toWorld` does the placing.
                local = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
                frame.toWorld = canvas->transform().localToWorldMatrix();
            } else {
                const float scale = canvas->ScaleFactorFor(screen);
                // The canvas size in its own units, centred on the origin. A 1920 by 1080 screen
                // at scale 2 gives 960 by 540, and `toCanvas` takes the corner (-480, -270) to
                // pixel (0, 0). The scale must not be 0.
                const glm::vec2 size = screen / scale;
                local = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
                toCanvas = Translation(screen * 0.5f) * Scaling(glm::vec2(scale));
            }
            // Stored before the visit, which fills the stored frame through a reference; `_frames`
            // does not grow until that visit returns.
            _frames.push_back(std::move(frame));
            Visit(_frames.back(), canvas->gameObject(), rt, toCanvas, toCanvas, local);
        }
    } catch (...) {
        // Without this reset, every later layout would return at the guard above.
        _inLayout = false;
        throw;
    }
    _inLayout = false;
}

// Adds a node for the object, publishes its rect, lets its controls arrange the children, then
// recurses. The two matrices differ only by the press scale of controls: `toCanvas` has it and is
// used for drawing, while `hitToCanvas` leaves it out, so a button that shrinks under a finger
// keeps its full hit area.
void UiSystem::Visit(CanvasFrame& frame, GameObject& object, RectTransform* rect, const glm::mat3& toCanvas,
                     const glm::mat3& hitToCanvas, const Rect& local) {
    Node node;
    node.object = &object;
    node.local = local;
    node.toCanvas = toCanvas;
    node.hitToCanvas = hitToCanvas;
    for (Graphic* g : object.GetComponents<Graphic>())
        node.raycastTarget = node.raycastTarget || (g->enabled() && g->raycastTarget());
    frame.nodes.push_back(node);
    if (rect) {
        // ScreenToLocal reads these later, so an element not reached by a layout keeps the values
        // of an earlier one.
        rect->_rect = local;
        rect->_localToCanvas = toCanvas;
        rect->_canvas = frame.canvas;
    }
    // Controls that drive their children's rects go before the children are placed.
    if (Slider* slider = object.GetComponent<Slider>(); slider && slider->enabled()) slider->UpdateVisuals();
    if (LayoutGroup* group = object.GetComponent<LayoutGroup>(); group && group->enabled())
        group->Arrange(local);

    // A screen canvas has its screen's shape (the scale is uniform): its root rect tells which way round
    // the screen is held.
    const Rect& whole = frame.nodes.front().local;
    // Worked out before the loop because the recursive calls grow `nodes` and may move the rect
    // that `whole` refers to. World canvases and square screens count as not landscape.
    const bool landscape = !frame.world && whole.width > whole.height;
    for (Transform* child : object.transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        RectTransform* childRect = go.GetComponent<RectTransform>();
        const RectTransform::Placement p =
            childRect ? childRect->Place(local, landscape)
                      : RectTransform::Place(local, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                             {0.0f, 0.0f});
        const glm::vec3& motion = child->localPosition();
        const glm::vec3& scale = child->localScale();
        // Read from right to left: scale, turn, then move. The child's local origin therefore
        // stays in place while it scales or turns, and `localPosition` is an offset on top of the
        // place its rect gives it; its z is dropped.
        const glm::mat3 placement = Translation(p.pivotInParent + glm::vec2(motion)) *
                                    PlaneRotation(child->localRotation()) * Scaling(glm::vec2(scale));
        // Being innermost, the press scale works about the control's local origin, and it carries
        // on to everything below the control.
        float press = 1.0f;
        if (const Selectable* control = go.GetComponent<Selectable>(); control && control->enabled())
            press = control->visualScale();
        Visit(frame, go, childRect, toCanvas * placement * Scaling(glm::vec2(press)), hitToCanvas * placement,
              p.local);
    }
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (const CanvasFrame& f : _frames) out.push_back(f.canvas);
    return out;
}

// Hit testing ----------------------------------------------------------------------------------------------

std::optional<glm::vec2> UiSystem::CanvasPoint(const CanvasFrame& frame, const glm::vec2& screenPosition,
                                               float* distance) const {
    // A screen canvas already uses pixels as its canvas space. For a world canvas the point is
    // where the camera's ray meets the canvas plane; there is none without a camera, for a ray
    // along the plane, or for a plane behind the ray's start.
    if (!frame.world) return screenPosition;
    const Camera* camera = frame.canvas->EventCamera();
    if (!camera) return std::nullopt;
    const Ray ray = camera->ScreenPointToRay({screenPosition, 0.0f});
    const glm::vec3 origin(frame.toWorld[3]);
    const glm::vec3 normal = glm::cross(glm::vec3(frame.toWorld[0]), glm::vec3(frame.toWorld[1]));
    const float facing = glm::dot(normal, ray.direction);
    if (std::abs(facing) < 1e-9f) return std::nullopt;
    // The normal need not have unit length, as its length cancels out here. With the plane at z =
    // 10 and a ray from the origin along (0, 0, 1), `t` is 10.
    const float t = glm::dot(normal, origin - ray.origin) / facing;
    // Written as a negation so that NaN is turned away too.
    if (!(t >= 0.0f)) return std::nullopt;
    const glm::vec4 local = glm::inverse(frame.toWorld) * glm::vec4(ray.GetPoint(t), 1.0f);
    if (distance) *distance = t;
    return glm::vec2(local);
}

// Works on the last layout, so callers lay out first.
std::optional<UiSystem::Hit> UiSystem::HitAt(const glm::vec2& screenPosition) const {
    auto hitIn = [&](const CanvasFrame& frame, const glm::vec2& point) -> const Node* {
        for (auto it = frame.nodes.rbegin(); it != frame.nodes.rend(); ++it) {
            // An element scaled to nothing has no inverse and cannot be hit.
            if (!it->raycastTarget || !Invertible(it->hitToCanvas)) continue;
            const glm::vec3 local = glm::inverse(it->hitToCanvas) * glm::vec3(point, 1.0f);
            if (it->local.Contains(glm::vec2(local))) return &*it;
        }
        return nullptr;
    };
    // Screen canvases are in front of everything, the last drawn first.
    for (auto it = _frames.rbegin(); it != _frames.rend(); ++it) {
        if (it->world) continue;
        if (const Node* node = hitIn(*it, screenPosition)) return Hit{&*it, node};
    }
    std::optional<Hit> nearest;
    float nearestDistance = 0.0f;
    for (const CanvasFrame& frame : _frames) {
        if (!frame.world) continue;
        float distance = 0.0f;
        const auto point = CanvasPoint(frame, screenPosition, &distance);
        if (!point) continue;
        const Node* node = hitIn(frame, *point);
        // A world canvas counts only where one of its elements is hit; its empty areas let the
        // ones behind through.
        if (node && (!nearest || distance < nearestDistance)) {
            nearest = Hit{&frame, node};
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Lays out afresh, so changes made earlier in this frame count.
GameObject* UiSystem::Raycast(const glm::vec2& screenPosition) {
    UpdateLayout();
    const auto hit = HitAt(screenPosition);
    return hit ? hit->node->object : nullptr;
}

bool UiSystem::IsPointerOverUI(const glm::vec2& screenPosition) {
    return Raycast(screenPosition) != nullptr;
}

const UiSystem::CanvasFrame* UiSystem::FrameOf(const Canvas* canvas) const {
    for (const CanvasFrame& f : _frames) {
        if (f.canvas == canvas) return &f;
    }
    return nullptr;
}

// Empty when the element's canvas was no root in the last layout. It inverts the drawn transform,
// press scale included, unlike HitAt.
std::optional<glm::vec2> UiSystem::ScreenToLocal(RectTransform& element, const glm::vec2& screenPosition) {
    EnsureLayout();
    const CanvasFrame* frame = FrameOf(element._canvas.Get());
    if (!frame) return std::nullopt;
    const auto point = CanvasPoint(*frame, screenPosition, nullptr);
    if (!point || !Invertible(element._localToCanvas)) return std::nullopt;
    return glm::vec2(glm::inverse(element._localToCanvas) * glm::vec3(*point, 1.0f));
}

Selectable* UiSystem::HandlerFor(const Hit& hit) const {
    // Up from the element that was hit, as far as its canvas.
    for (Transform* t = &hit.node->object->transform(); t; t = t->parent()) {
        // Interactability is not asked here: a control that is not interactable still takes the
        // press, rather than passing it to one further up.
        if (Selectable* s = t->gameObject().GetComponent<Selectable>(); s && s->IsActiveAndEnabled())
            return s;
        // Checked after the lookup, so a control on the canvas object itself is still found.
        if (&t->gameObject() == &hit.frame->canvas->gameObject()) break;
    }
    return nullptr;
}

// Looks through screen canvases from the front, then world canvases in list order. A result with
// an object but no point means the element exists but its centre is not in front of a camera; an
// empty result means no element has the name.
UiSystem::FoundElement UiSystem::FindActiveElement(std::string_view name) {
    UpdateLayout();
    auto centreOf = [&](const CanvasFrame& frame, const Node& node) -> std::optional<glm::vec2> {
        const glm::vec3 c = node.hitToCanvas * glm::vec3(node.local.center(), 1.0f);
        if (!frame.world) return glm::vec2(c);
        const Camera* camera = frame.canvas->EventCamera();
        if (!camera) return std::nullopt;
        const glm::vec3 world(frame.toWorld * glm::vec4(c.x, c.y, 0.0f, 1.0f));
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        if (!(screen.z > 0.0f)) return std::nullopt;
        return glm::vec2(screen);
    };
    for (auto it = _frames.rbegin(); it != _frames.rend(); ++it) {
        if (it->world) continue;
        for (auto n = it->nodes.rbegin(); n != it->nodes.rend(); ++n) {
            if (n->object->name() == name) return FoundElement{n->object, centreOf(*it, *n)};
        }
    }
    for (const CanvasFrame& frame : _frames) {
        if (!frame.world) continue;
        for (auto n = frame.nodes.rbegin(); n != frame.nodes.rend(); ++n) {
            if (n->object->name() == name) return FoundElement{n->object, centreOf(frame, *n)};
        }
    }
    return {};
}

// Pointers -------------------------------------------------------------------------------------------------

std::optional<std::size_t> UiSystem::PointerFor(int fingerId, bool down) const {
    // `down` tells whether the finger entry is a press of this frame. If id 3 was pressed in frame
    // 40, then lifted and pressed again in frame 50, true picks the entry of frame 50 and false
    // that of frame 40.
    const int frame = _engine->time().frameCount;
    for (std::size_t i = _pointers.size(); i-- > 0;) {
        const Pointer& p = _pointers[i];
        if (p.id != fingerId) continue;
        // A finger id lifted and pressed again in one frame is two entries: the old press gets the lift.
        if (down == (p.downFrame == frame)) return i;
    }
    return std::nullopt;
}

// Runs once a frame, on whichever comes first: a question about a finger or FrameUpdate. Both then
// see the same answer for a press.
void UiSystem::CapturePresses() {
    const int frame = _engine->time().frameCount;
    if (_capturedFrame == frame) return;
    _capturedFrame = frame;
    // Lifted pointers are dropped here rather than at the lift, so questions about them still get
    // an answer for the rest of that frame.
    std::erase_if(_pointers, [](const Pointer& p) { return p.ended; });
    const std::vector<Finger> fingers = _engine->input().Fingers();
    bool laidOut = false;
    for (const Finger& f : fingers) {
        if (!f.down) continue;
        if (!laidOut) {
            UpdateLayout();
            laidOut = true;
        }
        const auto hit = HitAt(f.screenPosition);
        Pointer p;
        p.id = f.id;
        p.downFrame = frame;
        // True for any raycast target, even one with no control to handle it, such as a plain
        // panel.
        p.overUi = hit.has_value();
        p.handler = hit ? HandlerFor(*hit) : nullptr;
        _pointers.push_back(p);
    }
}

// Tells where the finger's press began, not where the finger is now; dragging off the UI does not
// change the answer.
bool UiSystem::IsPointerOverUI(int fingerId) {
    CapturePresses();
    const std::vector<Finger>& fingers = _engine->input().Fingers();
    const Finger* entry = nullptr;
    for (const Finger& f : fingers) {
        // The finger that is down now wins over a lift of the same id in this frame.
        if (f.id == fingerId && (!entry || f.down)) entry = &f;
    }
    if (entry) {
        const auto index = PointerFor(fingerId, entry->down);
        return index && _pointers[*index].overUi;
    }
    // A mouse with no entry is merely hovering, so its present position is tested instead.
    if (fingerId == Finger::kMouseId) return IsPointerOverUI(_engine->input().MousePosition());
    return false;
}

bool UiSystem::IsPointerOverUI() {
    CapturePresses();
    const std::vector<Finger>& fingers = _engine->input().Fingers();
    if (fingers.empty()) return IsPointerOverUI(_engine->input().MousePosition());
    for (const Finger& f : fingers) {
        const auto index = PointerFor(f.id, f.down);
        if (index && _pointers[*index].overUi) return true;
    }
    return false;
}

void UiSystem::FrameUpdate(float, float) {
    CapturePresses();
    const std::vector<Finger> fingers = _engine->input().Fingers();
    for (const Finger& f : fingers) {
        const auto index = PointerFor(f.id, f.down);
        // A finger without a captured press, such as one held across a scene unload, is ignored
        // until it is pressed again.
        if (!index) continue;
        Selectable* handler = _pointers[*index].handler.Get();
        if (f.down) {
            // A control that is not interactable now leaves `pressed` false, so it gets no drag or
            // lift from this press even if it becomes interactable meanwhile.
            if (handler && handler->IsInteractable()) {
                _pointers[*index].pressed = true;
                handler->OnPointerDown({f.id, f.screenPosition, true});
            }
            continue;
        }
        // Taken before the lift clears `pressed`. The control must also still name this finger as
        // the one pressing it; otherwise the event is not its own.
        const bool holds = _pointers[*index].pressed && handler && handler->pressingFinger() == f.id;
        if (f.up) {
            _pointers[*index].ended = true;
            _pointers[*index].pressed = false;
        }
        if (!holds) continue;
        UpdateLayout();  // earlier handlers may have moved or removed things
        const auto hit = HitAt(f.screenPosition);
        // The last value is true while the frontmost hit leads to the same control, so a label
        // inside a button counts as the button, and anything covering it does not.
        const PointerEvent event{f.id, f.screenPosition, hit && HandlerFor(*hit) == handler};
        if (f.up) {
            handler->OnPointerUp(event);
        } else {
            handler->OnPointerDrag(event);
        }
    }
    // A press whose finger is gone without a lift (a source that dropped it) ends without a click.
    const int frame = _engine->time().frameCount;
    for (Pointer& p : _pointers) {
        if (p.ended) continue;
        // Matches entries as PointerFor does, so a new press of the same id does not keep an
        // older, lost one alive.
        const bool fresh = p.downFrame == frame;
        const bool listed = std::any_of(fingers.begin(), fingers.end(),
                                        [&](const Finger& f) { return f.id == p.id && f.down == fresh; });
        if (listed) continue;
        p.ended = true;
        Selectable* handler = p.handler.Get();
        if (p.pressed && handler && handler->pressingFinger() == p.id) handler->OnPointerCancel();
        p.pressed = false;
    }
}

// Drops the presses without a cancel call.
void UiSystem::BeforeSceneUnload() {
    _pointers.clear();
}

// Drawing --------------------------------------------------------------------------------------------------

float UiSystem::PixelsPerCanvasUnit(const glm::mat3& localToCanvas) const {
    // The square root of the area scale evens out unequal axes: 2 by 8 gives 4. On a screen canvas
    // this already includes the canvas scale.
    const float perCanvasUnit = std::sqrt(std::abs(Determinant2(localToCanvas)));
    if (!_drawing || !_drawing->world) return perCanvasUnit;
    const Camera* camera = _drawing->canvas->EventCamera();
    // Zero stands for no usable size: no camera, or a point not in front of it.
    if (!camera) return 0.0f;
    // Roughly: world units per canvas unit times pixels per world unit at the canvas's distance.
    const glm::vec3 origin(_drawing->toWorld[3]);
    const float worldPerUnit = glm::length(glm::vec3(_drawing->toWorld[0]));
    const glm::vec3 a = camera->WorldToScreenPoint(origin);
    // Steps along the camera's own right axis, so a tilted canvas gets the same answer as one that
    // faces the camera.
    const glm::vec3 b = camera->WorldToScreenPoint(origin + camera->transform().right() * worldPerUnit);
    if (!(a.z > 0.0f) || !(b.z > 0.0f)) return 0.0f;
    return perCanvasUnit * glm::length(glm::vec2(b) - glm::vec2(a));
}

void UiSystem::CollectUiDraws(int screenWidth, int screenHeight, std::vector<UiCanvasDraw>& out) {
    UpdateLayout(
        {static_cast<float>(std::max(screenWidth, 1)), static_cast<float>(std::max(screenHeight, 1))});
    auto graphicsOf = [](const Node& node) {
        std::vector<Graphic*> graphics = node.object->GetComponents<Graphic>();
        std::erase_if(graphics, [](const Graphic* g) { return !g->enabled(); });
        return graphics;
    };
    // Every glyph in first, so the shared atlas has its final size before any texture coordinate.
    for (const CanvasFrame& frame : _frames) {
        // PixelsPerCanvasUnit reads this to tell which canvas is being prepared or drawn.
        _drawing = &frame;
        for (const Node& node : frame.nodes) {
            for (Graphic* g : graphicsOf(node)) g->PrepareDraw(node.local, *this);
        }
    }
    for (const CanvasFrame& frame : _frames) {
        _drawing = &frame;
        UiCanvasDraw draw;
        draw.worldSpace = frame.world;
        draw.toWorld = frame.toWorld;
        draw.sortingOrder = frame.canvas->sortingOrder();
        UiMeshBuilder mesh(draw);
        for (const Node& node : frame.nodes) {
            for (Graphic* g : graphicsOf(node)) {
                // Set anew for each graphic, since Populate has the builder in hand and could
                // change it.
                mesh.SetTransform(node.toCanvas);
                g->Populate(mesh, node.local, *this);
            }
        }
        if (!draw.commands.empty()) out.push_back(std::move(draw));
    }
    // The pointer leads into `_frames`, which the next layout clears.
    _drawing = nullptr;
}

}  // namespace Platform
