/*
 * Turns the registered scene components into a `RenderFrame` and hands it to the renderer. Fixed
 * steps record the poses of physics bodies; at the end of a frame, `BuildFrame` copies environment
 * and light, collects and sorts each camera's draws, fits its shadow map and then gathers the UI.
 * When resting is on, the new frame is compared with the last drawn one and drawn only if it
 * differs or water still ripples. The body memos and the per-camera scratch lists are shared
 * between these steps, so the order of the calls matters.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Motion.h"
#include "platform/loop/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Environment.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

// Stands in whenever no renderer is set, so `_renderer` is never null and is called unchecked.
NullRenderer g_nullRenderer;

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
glm::vec4 Rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Copies values instead of pointing at the material, so a frame can be compared with a later one
// and drawn again after the material changes. Water counts as lit whatever the material's own flag
// says.
MaterialParams ParamsOf(const Material& m) {
    MaterialParams p;
    p.id = m.id();
    p.lit = m.lit || m.water;
    p.flatShading = m.flatShading;
    p.gloss = m.gloss;
    p.water = m.water;
    p.rippleColor = Rgba(m.rippleColor);
    p.rippleScale = m.rippleScale;
    p.rippleSpeed = m.rippleSpeed;
    p.waveHeight = m.waveHeight;
    return p;
}

// The range test comes before the shift, because shifting a 32-bit value by 32 or more, or by a
// negative count, is undefined. Layer 3 tests the bit of value 8; a layer outside 0 to 31 is in no
// mask.
bool InMask(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

glm::mat4 Pose(const glm::vec3& position, const glm::quat& rotation) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

// Rigid inverse: rotation transposed, translation undone.
glm::mat4 InversePose(const glm::vec3& position, const glm::quat& rotation) {
    return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.0f), -position);
}

// The longest of the three axis columns, which is the largest stretch the matrix gives along an
// object axis: scales of 2, 1 and 3 give 3. Squared lengths compare in the same order, so one
// square root is enough.
float MaxScale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

// Size and time are left as they are; `BuildFrame` sets them right after. Light and environment go
// back to their defaults, which is what a scene without those components is drawn with.
void RenderFrame::Clear() {
    instances.clear();
    cameras.clear();
    ui.clear();
    screenCanvases.clear();
    heldMeshes.clear();
    light = {};
    environment = {};
}

// The comparison is exact, so the smallest movement counts as a change. `time` is left out on
// purpose: with it, no two frames would match while the clock runs. Held meshes are not compared
// either, since the batches already compare the mesh pointers.
bool SamePicture(const RenderFrame& a, const RenderFrame& b) {
    if (a.width != b.width || a.height != b.height || !(a.environment == b.environment) ||
        !(a.light == b.light) || a.instances != b.instances || a.cameras != b.cameras || a.ui != b.ui ||
        a.screenCanvases != b.screenCanvases)
        return false;
    // A texture changed in place (a glyph newly rasterised) is drawn again, though its users are the same.
    for (const UiCanvasDraw& canvas : b.ui)
        for (const UiDrawCommand& command : canvas.commands)
            if (command.texture && command.texture->gpuVersion != command.texture->version) return false;
    // Reached only when both UI lists are equal, so looking through `b` alone covers the textures
    // of `a` too.
    return true;
}

RenderSystem::RenderSystem() : _renderer(&g_nullRenderer) {}

RenderSystem::~RenderSystem() = default;

// The renderer is not owned and must outlive its use here; null selects the null renderer.
// Forgetting the last frame makes a resting system draw its next one, since the new renderer has
// shown nothing yet.
void RenderSystem::SetRenderer(Renderer* renderer) {
    _renderer = renderer ? renderer : &g_nullRenderer;
    _hasFrame = false;
}

// Registration ---------------------------------------------------------------------------------------------

void RenderSystem::Add(MeshRenderer& renderer) {
    // The slot is the renderer's index in the list and lets `Remove` find it without a search.
    // There is no duplicate check here, so a renderer must be added once per removal: a second
    // `Add` would overwrite the slot of the first entry.
    renderer._slot = _renderers.size();
    _renderers.push_back(&renderer);
}

void RenderSystem::Remove(MeshRenderer& renderer) {
    const std::size_t slot = renderer._slot;
    // Ignores a renderer that is not registered: its slot may lie past the end or belong to
    // another one by now.
    if (slot >= _renderers.size() || _renderers[slot] != &renderer) return;
    // Swap-remove keeps this O(1) with thousands of parts; the draw order comes from sorting anyway.
    _renderers[slot] = _renderers.back();
    // The moved renderer must learn its new place, or its own removal would miss it. With three
    // registered, removing slot 0 puts the third at slot 0. Removing the last one only rewrites
    // its own slot before the pop.
    _renderers[slot]->_slot = slot;
    _renderers.pop_back();
}

void RenderSystem::Add(Light& light) {
    AddOnce(_lights, &light);
}
void RenderSystem::Remove(Light& light) {
    std::erase(_lights, &light);
}
void RenderSystem::Add(Environment& environment) {
    AddOnce(_environments, &environment);
}
void RenderSystem::Remove(Environment& environment) {
    std::erase(_environments, &environment);
}
void RenderSystem::Add(ParticleSystem& system) {
    AddOnce(_particles, &system);
}
void RenderSystem::Remove(ParticleSystem& system) {
    std::erase(_particles, &system);
}

// The frame ------------------------------------------------------------------------------------------------

void RenderSystem::FixedStep(float) {
    for (auto it = _bodies.begin(); it != _bodies.end();) {
        // `_frameNumber` counts collected frames, not fixed steps. A body last drawn in frame 10
        // is still followed at frame 12 and dropped at 13.
        TrackedBody& tracked = it->second;
        // Bodies no longer drawn (or gone) stop being followed.
        if (!tracked.body || tracked.lastDrawnFrame + 2 < _frameNumber) {
            it = _bodies.erase(it);
            continue;
        }
        const Transform& t = tracked.body->transform();
        // Shifts the pose pair by one step: what was current becomes previous before the new pose
        // is read. Only after one such shift is there a pair to blend between, which `hasPrevious`
        // records.
        tracked.previousPosition = tracked.currentPosition;
        tracked.previousRotation = tracked.currentRotation;
        tracked.currentPosition = t.position();
        tracked.currentRotation = t.rotation();
        tracked.hasPrevious = true;
        ++it;
    }
}

void RenderSystem::FrameUpdate(float deltaTime, float) {
    // Simulating never runs game code, so the list cannot change underneath.
    for (ParticleSystem* system : _particles) system->Simulate(deltaTime);
}

void RenderSystem::EndOfFrameUpdate() {
    // A renderer that needs no frames skips the whole collection, so nothing is sorted, compared
    // or tracked for it.
    if (!_renderer->NeedsFrames()) return;
    if (!_restWhenStill) {
        if (!Time::IsDrawnFrame()) return;
        BuildFrame(_frame, Screen::width(), Screen::height());
        Draw();
        return;
    }
    const TimeState& time = Engine::Current().time();
    if (!Time::IsDrawnFrame()) {
        // Frames that are not drawn still pass their time on, so the rest state does not fall
        // behind the clock.
        _rest.Advance(time.unscaledDeltaTime, time.deltaTime);
        return;
    }
    // The picture is collected every frame (cheap); drawing it (dear) only when the screen would change.
    BuildFrame(_next, Screen::width(), Screen::height());
    // `_frame` is the last picture drawn, not the last one collected. A skipped frame leaves it
    // alone, so small changes cannot slip by one at a time.
    const bool changed = !_hasFrame || !SamePicture(_next, _frame);
    if (changed || Motion::Reported()) _rest.Wake();
    _rest.Advance(time.unscaledDeltaTime, time.deltaTime);
    if (!changed && !_rest.rippling()) return;
    // Swapping keeps the storage of both frames for reuse. The older picture, now in `_next`, is
    // overwritten by the next collection.
    std::swap(_frame, _next);
    // Replaces the game time set by `BuildFrame` with the rest state's own ripple clock, which
    // `Advance` has just moved on.
    _frame.time = static_cast<float>(_rest.rippleTime());
    Draw();
}

void RenderSystem::Draw() {
    _renderer->Render(_frame);
    _hasFrame = true;
    ++_drawnFrames;
}

void RenderSystem::SetRestWhenStill(bool rest) {
    _restWhenStill = rest;
    _rest = ScreenRest{};
}

// The three go together: `_bodyOf` holds pointers into `_bodies`, `_correction` is keyed by them,
// and the transforms used as keys are about to go away.
void RenderSystem::BeforeSceneUnload() {
    _bodies.clear();
    _bodyOf.clear();
    _correction.clear();
}

// Finds the nearest body at or above a transform, or null. Each transform passed on the way is
// remembered with the answer, null included, so siblings stop at their shared parent. The returned
// pointer is into `_bodies` and stays usable only until that entry is erased.
RenderSystem::TrackedBody* RenderSystem::BodyOf(const Transform& transform) {
    std::vector<const Transform*> visited;
    TrackedBody* found = nullptr;
    for (const Transform* t = &transform; t; t = t->parent()) {
        if (auto memo = _bodyOf.find(t); memo != _bodyOf.end()) {
            found = memo->second;
            break;
        }
        visited.push_back(t);
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>()) {
            TrackedBody& tracked = _bodies[body];
            // The map is keyed by address, and an address can be used again after a body is
            // destroyed; the stored reference tells the two apart.
            if (tracked.body.Get() != body) {
                // New, or a new body where a destroyed one was: start from where it is.
                tracked = TrackedBody{};
                tracked.body = body;
                tracked.currentPosition = t->position();
                tracked.currentRotation = t->rotation();
            }
            found = &tracked;
            break;
        }
    }
    for (const Transform* t : visited) _bodyOf[t] = found;
    return found;
}

// The world matrix of a renderer, moved to where its body is between two fixed steps. The
// correction is worked out once per body and collected frame, then shared by its renderers and by
// all cameras.
glm::mat4 RenderSystem::DrawMatrix(const MeshRenderer& renderer) {
    const glm::mat4 world = renderer.MeshToWorld();
    TrackedBody* tracked = BodyOf(renderer.transform());
    if (!tracked) return world;
    auto memo = _correction.find(tracked);
    if (memo == _correction.end()) {
        glm::mat4 correction(1.0f);
        // Marks the body as in use, which keeps `FixedStep` from dropping it.
        tracked->lastDrawnFrame = _frameNumber;
        const Transform& t = tracked->body->transform();
        // A body moved outside the fixed steps (teleported, tweened) is drawn where it is.
        if (tracked->hasPrevious && t.position() == tracked->currentPosition &&
            t.rotation() == tracked->currentRotation) {
            const glm::vec3 p = glm::mix(tracked->previousPosition, tracked->currentPosition, _blend);
            const glm::quat q = glm::slerp(tracked->previousRotation, tracked->currentRotation, _blend);
            // Takes the body's current pose out and puts the blended one in, so parts keep their
            // offset and scale relative to the body. With heights 0 then 1 and a blend of 0.25,
            // everything under the body is lowered by 0.75.
            correction = Pose(p, q) * InversePose(tracked->currentPosition, tracked->currentRotation);
        }
        memo = _correction.emplace(tracked, correction).first;
    }
    return memo->second * world;
}

// Collects the scene into `frame`, replacing what it held. Cameras are handled one at a time
// because `FitShadow` reads the scratch list that `CollectCamera` has just filled.
void RenderSystem::BuildFrame(RenderFrame& frame, int width, int height) {
    Engine& engine = Engine::Current();
    ++_frameNumber;
    frame.Clear();
    frame.width = std::max(1, width);
    frame.height = std::max(1, height);
    frame.time = static_cast<float>(engine.time().gameTime);
    const TimeState& time = engine.time();
    // How far the clock is into the next fixed step: 0.005 s left over from steps of 0.02 s gives
    // 0.25. Without a step length the blend is 1, which is the current pose.
    _blend = time.fixedDeltaTime > 0.0f
                 ? std::clamp(static_cast<float>(time.fixedAccumulator / time.fixedDeltaTime), 0.0f, 1.0f)
                 : 1.0f;
    // Memos last for one frame. They must be emptied before any drawing matrix is made, since
    // parents may have changed and `FixedStep` may have erased bodies they point to.
    _bodyOf.clear();
    _correction.clear();

    if (const Environment* env = environment()) {
        EnvironmentFrame& e = frame.environment;
        e.skyTop = Rgb(env->skyTopColor);
        e.skyHorizon = Rgb(env->skyHorizonColor);
        e.skyGround = Rgb(env->skyGroundColor);
        e.ambientSky = Rgb(env->ambientSkyColor) * env->ambientIntensity;
        e.ambientGround = Rgb(env->ambientGroundColor) * env->ambientIntensity;
        e.fogColor = Rgb(env->skyHorizonColor);
        e.fogStart = env->fogStart;
        // Keeps the fog's end beyond its start, so the distance between them is never zero or
        // negative.
        e.fogEnd = std::max(env->fogEnd, env->fogStart + 1e-3f);
    }
    const Light* light = mainLight();
    if (light) {
        LightFrame& l = frame.light;
        l.present = true;
        const glm::vec3 forward = light->transform().forward();
        // A forward of zero length cannot be normalised without producing NaN; straight down is
        // used instead.
        l.direction = glm::dot(forward, forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0, -1, 0);
        l.color = Rgb(light->color) * light->intensity;
        l.shadows = light->shadows;
        l.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    }

    std::vector<Camera*> cameras = Camera::allCameras();
    // Sorts a local list, and stably, so cameras of equal depth keep their order from frame to
    // frame.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* camera : cameras) {
        CollectCamera(*camera, frame);
        CameraFrame& view = frame.cameras.back();
        if (light && frame.light.shadows)
            FitShadow(frame.light, light->shadowDistance, light->shadowSoftness, view, *camera);
    }

    // Comes after the cameras, because world-space canvases are listed in each camera's own view.
    CollectUi(frame);
}

// Also run by `CaptureScreenshot` on a frame already collected, so it first removes every earlier
// canvas and the indices that point to them. Without a UI source the lists stay empty.
void RenderSystem::CollectUi(RenderFrame& frame) {
    frame.ui.clear();
    frame.screenCanvases.clear();
    for (CameraFrame& view : frame.cameras) view.worldCanvases.clear();
    UiDrawSource* ui = Engine::Current().uiDrawSource();
    if (!ui) return;
    ui->CollectUiDraws(frame.width, frame.height, frame.ui);
    for (std::uint32_t i = 0; i < frame.ui.size(); ++i) {
        if (frame.ui[i].worldSpace) {
            for (CameraFrame& view : frame.cameras) view.worldCanvases.push_back(i);
        } else {
            frame.screenCanvases.push_back(i);
        }
    }
    // Sorts indices, not canvases, so the indices the cameras hold stay right. Orders 5, 0, 5 give
    // 1, 0, 2: equal ones keep the order they were collected in.
    std::stable_sort(frame.screenCanvases.begin(), frame.screenCanvases.end(),
                     [&](std::uint32_t a, std::uint32_t b) {
                         return frame.ui[a].sortingOrder < frame.ui[b].sortingOrder;
                     });
}

// Appends one view to the frame. It leaves in `_spheres` the bounding spheres of this camera's
// shadow casters, valid until the next call.
void RenderSystem::CollectCamera(const Camera& camera, RenderFrame& frame) {
    CameraFrame view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.position = camera.transform().position();
    view.rect = glm::clamp(camera.rect, glm::vec4(0.0f), glm::vec4(1.0f));
    view.clear = camera.clearFlags;
    view.background = Rgba(camera.backgroundColor);

    _items.clear();
    _spheres.clear();
    for (MeshRenderer* renderer : _renderers) {
        const Material* material = renderer->material.Get();
        if (!material || !InMask(camera.cullingMask, renderer->gameObject().layer())) continue;
        const Mesh& mesh = renderer->sharedMesh();
        DrawItem item;
        item.mesh = &mesh;
        item.shadowMesh = &renderer->shadowMesh();
        item.material = ParamsOf(*material);
        // Water wins over transparent when a material is both. Only opaque items cast shadows,
        // whatever the renderer's own flag says.
        item.queue = material->water         ? RenderQueue::Water
                     : material->transparent ? RenderQueue::Transparent
                                             : RenderQueue::Opaque;
        item.castShadows = renderer->castShadows && item.queue == RenderQueue::Opaque;
        item.instance.model = DrawMatrix(*renderer);
        item.instance.color = Rgba(material->color) * Rgba(renderer->color);
        const glm::vec3 localCentre = 0.5f * (mesh.boundsMin() + mesh.boundsMax());
        const glm::vec3 centre = glm::vec3(item.instance.model * glm::vec4(localCentre, 1.0f));
        // Measured at the centre of the mesh's bounds, not at the object's origin, which may lie
        // far from a custom mesh. Larger means farther from the camera.
        item.depth = (view.view * glm::vec4(centre, 1.0f)).z;
        if (item.castShadows) {
            // Half the diagonal of the bounds, times the largest scale, encloses the mesh however
            // it is turned. A unit box has 0.87; stretched by 3 along one axis it counts as 2.6.
            const float radius =
                0.5f * glm::length(mesh.boundsMax() - mesh.boundsMin()) * MaxScale(item.instance.model);
            _spheres.emplace_back(centre, radius);
        }
        // The items hold plain pointers, so the frame shares ownership of game-made meshes.
        // Primitives need no such hold, as they are kept for the whole process.
        if (renderer->customMesh()) frame.heldMeshes.push_back(renderer->customMesh());
        _items.push_back(item);
    }
    // The instance list belongs to the whole frame and is passed for every camera; the batches
    // belong to this view alone.
    BuildBatches(_items, frame.instances, view.batches);

    for (const ParticleSystem* system : _particles) {
        if (!InMask(camera.cullingMask, system->gameObject().layer())) continue;
        for (const Particle& p : system->particles()) {
            const glm::vec4 color = system->ColorOf(p);
            const float size = system->SizeOf(p);
            if (color.a <= 0.0f || size <= 0.0f) continue;
            view.particles.push_back({glm::vec4(p.position, size), color});
        }
    }
    const glm::mat4 toView = view.view;
    auto depthOf = [&](const ParticleInstance& p) {
        return (toView * glm::vec4(glm::vec3(p.positionSize), 1.0f)).z;
    };
    // Farthest first, since later discs blend over earlier ones. Discs of equal depth keep their
    // collected order and do not swap between frames.
    std::stable_sort(
        view.particles.begin(), view.particles.end(),
        [&](const ParticleInstance& a, const ParticleInstance& b) { return depthOf(a) > depthOf(b); });
    frame.cameras.push_back(std::move(view));
}

// Fits a square, orthographic shadow map around the part of this view where shadows can fall. The
// view has no shadows if nothing casts one or if the casters lie wholly beside what the camera
// sees.
void RenderSystem::FitShadow(const LightFrame& light, float shadowDistance, float softness, CameraFrame& view,
                             const Camera& camera) {
    view.shadows = false;
    if (_spheres.empty()) return;
    const glm::vec3 z = light.direction;
    // For a light near the vertical, world up is almost parallel to it and their cross product
    // almost zero, so the x axis serves as the reference.
    const glm::vec3 up = std::abs(z.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 x = glm::normalize(glm::cross(up, z));
    const glm::vec3 y = glm::cross(z, x);
    // A pure rotation, with the light's axes as its rows and no translation. Light space thus
    // keeps the world's origin, and the texel grid used below stays put when the camera moves.
    glm::mat4 lightView(1.0f);
    for (int i = 0; i < 3; ++i) {
        lightView[i][0] = x[i];
        lightView[i][1] = y[i];
        lightView[i][2] = z[i];
    }
    auto toLight = [&](const glm::vec3& p) { return glm::vec3(lightView * glm::vec4(p, 1.0f)); };

    // What the camera sees up to the shadow distance...
    const float nearD = camera.nearClipPlane;
    // The far distance is the nearer of the camera's own and the shadow's, but always a little
    // past the near plane. A far plane of 500 with a shadow distance of 60 gives 60.
    const float farD = std::max(nearD + 1e-3f, std::min(camera.farClipPlane, shadowDistance));
    glm::vec3 seenMin(std::numeric_limits<float>::max()), seenMax(-std::numeric_limits<float>::max());
    const Transform& ct = camera.transform();
    const float aspect = camera.aspect();
    for (float d : {nearD, farD}) {
        // An orthographic view is equally tall at every distance; a perspective one widens. With a
        // 60 degree field of view, half the height at distance 10 is about 5.8.
        const float halfH = camera.orthographic ? camera.orthographicSize
                                                : d * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        const float halfW = halfH * aspect;
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                const glm::vec3 corner = ct.position() + ct.rotation() * glm::vec3(sx * halfW, sy * halfH, d);
                const glm::vec3 l = toLight(corner);
                seenMin = glm::min(seenMin, l);
                seenMax = glm::max(seenMax, l);
            }
        }
    }
    // ...and where shadow casters are. A light looking straight along its axis puts a shadow at its caster's
    // x and y, so those bounds hold every shadow; receivers beyond the far side count as behind them all.
    glm::vec3 sceneMin(std::numeric_limits<float>::max()), sceneMax(-std::numeric_limits<float>::max());
    for (const glm::vec4& s : _spheres) {
        const glm::vec3 l = toLight(glm::vec3(s));
        sceneMin = glm::min(sceneMin, l - glm::vec3(s.w));
        sceneMax = glm::max(sceneMax, l + glm::vec3(s.w));
    }
    // The overlap of both bounds, across the light only. Depth is left out, because a caster
    // outside the view can stand between the light and something seen.
    const glm::vec2 lo = glm::max(glm::vec2(seenMin), glm::vec2(sceneMin));
    const glm::vec2 hi = glm::min(glm::vec2(seenMax), glm::vec2(sceneMax));
    if (lo.x >= hi.x || lo.y >= hi.y) return;

    // A square map whose size moves in whole metres and whose centre moves in whole texels, so the shadows'
    // edges do not crawl while the camera pans.
    const float extent = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 0.5f);
    // A span of 12.3 by 8 gives an extent of 13 after the added half metre and rounding up, so a
    // texel is about 0.013 wide.
    const float texel = extent / static_cast<float>(kShadowMapSize);
    glm::vec2 centre = 0.5f * (lo + hi);
    centre = glm::floor(centre / texel) * texel;
    const float half = 0.5f * extent;
    // The margin of one unit at both ends keeps casters off the clip planes and the depth range
    // above zero, even for a single flat one.
    const float zNear = sceneMin.z - 1.0f, zFar = sceneMax.z + 1.0f;
    const glm::mat4 projection =
        glm::orthoLH_NO(centre.x - half, centre.x + half, centre.y - half, centre.y + half, zNear, zFar);
    view.shadowMatrix = projection * lightView;
    // Softness is in world units and is divided by the texel size. The clamp holds the blur
    // between 0.5 and 1.5 texels, however large or small the map's extent is.
    view.shadowBlurTexels = std::clamp(softness / texel, 0.5f, 1.5f);
    view.shadowTexelWorld = texel;
    view.shadows = true;
}

bool RenderSystem::CaptureScreenshot(const std::filesystem::path& file, int superSize, std::string& error) {
    PixelImage image;
    if (!_renderer->NeedsFrames()) return _renderer->Capture(_frame, 1, image, error);
    // With a frame at hand, its world part is captured as it was last collected and only the UI is
    // gathered anew. Otherwise a frame is built at the screen's current size.
    if (!_hasFrame) {
        BuildFrame(_frame, Screen::width(), Screen::height());
        _hasFrame = true;
    } else {
        // The UI as it is now: what the last frame drew may have been destroyed since.
        CollectUi(_frame);
    }
    // A `superSize` below 1 counts as 1. No file is written when the capture fails; `error` is
    // passed on to both calls.
    if (!_renderer->Capture(_frame, std::max(1, superSize), image, error)) return false;
    return WritePng(file, image, error);
}

}  // namespace Platform
