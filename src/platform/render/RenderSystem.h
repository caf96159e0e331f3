#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/loop/EngineSystem.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenRest.h"
#include "platform/scene/Ref.h"

namespace Platform {

class Camera;
class Environment;
class Light;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;

/// The drawing side of the scene: keeps the enabled renderers, lights, environments and particle
/// systems, simulates particles every frame, and at the end of each frame collects what the cameras see
/// into a `RenderFrame` (sorted, batched draws) and hands it to the renderer. Created on first use; it
/// runs after every other system (physics included), so a fixed step's poses are final when it looks.
///
/// Smooth motion: after every fixed step it notes the pose of each body (Rigidbody) it draws; a body not
/// moved since is drawn between its last two poses by the fixed clock's progress, everything under it
/// with it, so motion in 50 Hz steps reads smoothly at 60 Hz or 144 Hz. Only the drawing is blended:
/// transforms keep their simulated values.
///
/// A window's screen may rest (`SetRestWhenStill`): a frame whose picture is the one already drawn is
/// collected but not drawn, once the water's ripple has come to rest (`ScreenRest`).
///
/// Headless, the renderer is the null one: nothing is collected or drawn, the rest runs as always.
class RenderSystem final : public EngineSystem {
public:
    static constexpr int kOrder = 1000;

    RenderSystem();
    ~RenderSystem() override;

    int Order() const override { return kOrder; }
    void FixedStep(float fixedDeltaTime) override;
    /// Simulates the particle systems on scaled time.
    void FrameUpdate(float deltaTime, float unscaledDeltaTime) override;
    /// Collects and draws the frame (when the renderer wants frames).
    void EndOfFrameUpdate() override;
    void BeforeSceneUnload() override;

    /// The renderer to draw with; null puts back the null renderer. Not owned: it must outlive its use here.
    void SetRenderer(Renderer* renderer);
    Renderer& renderer() const { return *_renderer; }

    /// Whether a still picture rests (a window) or every frame is drawn with the water on game time
    /// (offscreen runs, whose frames scripts and screenshots count on; the default).
    void SetRestWhenStill(bool rest);
    /// An input or window event: the screen wakes as for motion.
    void WakeScreen() { _rest.Wake(); }
    const ScreenRest& screenRest() const { return _rest; }
    /// Frames drawn so far: a window presents only after a frame that drew.
    long long drawnFrames() const { return _drawnFrames; }

    /// Collects what the scene looks like now for a screen of `width` x `height` pixels.
    void BuildFrame(RenderFrame& frame, int width, int height);
    /// The frame drawn last; null before the first.
    const RenderFrame* lastFrame() const { return _hasFrame ? &_frame : nullptr; }
    /// Writes the frame drawn last (collected now if none was yet) as a PNG at `superSize` times the
    /// screen's size. False with `error` when there is no renderer or the file cannot be written.
    bool CaptureScreenshot(const std::filesystem::path& file, int superSize, std::string& error);

    Light* mainLight() const { return _lights.empty() ? nullptr : _lights.front(); }
    Environment* environment() const { return _environments.empty() ? nullptr : _environments.front(); }
    const std::vector<MeshRenderer*>& meshRenderers() const { return _renderers; }
    const std::vector<ParticleSystem*>& particleSystems() const { return _particles; }

    // Registration by the components as they are enabled and disabled.
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(Light& light);
    void Remove(Light& light);
    void Add(Environment& environment);
    void Remove(Environment& environment);
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);

private:
    struct TrackedBody {
        Ref<Rigidbody> body;
        glm::vec3 previousPosition{0.0f}, currentPosition{0.0f};
        glm::quat previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0};
        bool hasPrevious = false;
        int lastDrawnFrame = 0;
    };

    void Draw();
    void CollectCamera(const Camera& camera, RenderFrame& frame);
    /// This moment's canvases, replacing any the frame had.
    void CollectUi(RenderFrame& frame);
    void FitShadow(const LightFrame& light, float shadowDistance, float softness, CameraFrame& view,
                   const Camera& camera);
    /// Where a renderer is drawn this frame: its world matrix, moved by its body's blend.
    glm::mat4 DrawMatrix(const MeshRenderer& renderer);
    /// The body whose blend moves `transform` (itself or its nearest ancestor with a Rigidbody).
    TrackedBody* BodyOf(const Transform& transform);

    Renderer* _renderer;
    RenderFrame _frame;
    bool _hasFrame = false;
    long long _drawnFrames = 0;
    bool _restWhenStill = false;
    ScreenRest _rest;
    RenderFrame _next;  // the picture collected while resting, compared with `_frame`

    std::vector<MeshRenderer*> _renderers;
    std::vector<Light*> _lights;
    std::vector<Environment*> _environments;
    std::vector<ParticleSystem*> _particles;

    std::unordered_map<const Rigidbody*, TrackedBody> _bodies;
    // Per frame: each transform's body (or none), and each body's correction from drawn to real pose.
    std::unordered_map<const Transform*, TrackedBody*> _bodyOf;
    std::unordered_map<const TrackedBody*, glm::mat4> _correction;
    float _blend = 1.0f;
    int _frameNumber = 0;

    std::vector<DrawItem> _items;
    // Bounding spheres of the shadow casters, for fitting the shadow map.
    std::vector<glm::vec4> _spheres;
};

}  // namespace Platform
