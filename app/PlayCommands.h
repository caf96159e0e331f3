#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/input/InputState.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

#include "interactables/InteractableType.h"

namespace Platform {
class Script;
}
namespace Hypercasual::Template::GameplaySystem {
class AInteractable;
}

namespace Walkers {

/// The level's camera and floor as they stand, for many questions asked while nothing moves (the solver
/// reads thousands of spots): the camera's matrices and the floor's layer are looked up once. The answers
/// are those of the functions below, which each make one.
class FloorView {
public:
    /// How far the finger's ray through a pixel looks for the floor.
    static constexpr float kSightLength = 1000.0f;

    FloorView();
    /// The floor point under world X, Z (water surfaces too), if there is floor there.
    std::optional<glm::vec3> FloorUnder(float x, float z) const;
    /// Where a finger presses to reach a world point (false: behind the camera or off the screen).
    bool WorldPixel(const glm::vec3& world, glm::vec2& out) const;
    /// The pixel that shows the floor at world X, Z, or why there is none; on success `seen`, when given,
    /// gets where the finger's ray through that pixel first meets the floor.
    std::string FloorPixel(float x, float z, glm::vec2& at, Platform::RaycastHit* seen = nullptr) const;
    /// The level camera, else the main one.
    Platform::Camera* camera() const { return _camera; }

private:
    Platform::Camera* _camera;
    Platform::Camera::ScreenMapping _mapping;
    std::uint32_t _floorMask;
};

/// Where the floor at world X, Z is on the screen, in pixels from the bottom left (false: behind the camera
/// or no level camera).
bool FloorToScreen(float x, float z, glm::vec2& out);
/// The pixel a finger drags a ghost to for the floor at world X, Z, or why there is none ("no floor
/// there", "not on the screen", "hidden from the camera"): what `place` presses.
std::string FloorPixel(float x, float z, glm::vec2& at);
/// Where a finger presses to reach a world point (false: behind the camera or off the screen).
bool WorldPixel(const glm::vec3& world, glm::vec2& out);
/// The floor point under world X, Z (water surfaces too), if there is floor there.
std::optional<glm::vec3> FloorUnder(float x, float z);
/// The level camera, else the main one.
Platform::Camera* PlayCamera();
/// The screen centre of the active UI element of that name, in pixels from the bottom left.
bool ElementScreenCentre(const std::string& name, glm::vec2& out);

/// The palette kind of a placed interactable (`None` for the finish).
Hypercasual::Template::GameplaySystem::InteractableType KindOf(
    const Hypercasual::Template::GameplaySystem::AInteractable* interactable);

/// A player's moves as script commands, played through the real input path over several frames:
///   place KIND X Z [YAW]  press the palette button of KIND, drag to the floor at world X, Z, release;
///                         the kinds that are aimed then get a touch towards YAW degrees and its release
///   select X Z            press the placed interactable at X, Z
///   remove                press the remove control on the selected interactable's panel
///   run                   press the run button
/// Each move plays out over its frames before the script's next command runs. A move whose point has no
/// floor or is not on the screen, or that the game does not carry out (no such button, nothing placed or
/// selected), is refused.
class PlayCommands final : public Platform::InputSource {
public:
    /// Takes `script`'s input first, then this frame's gesture step.
    explicit PlayCommands(Platform::Script& script);
    /// Adds the moves to the script, which then waits for each one.
    void Register();
    /// Whether a move still has frames to play: the script waits for it.
    bool Busy() const { return !_steps.empty(); }
    /// Called with the move's text when the game refused it; unset, a refusal stops the run as an error.
    std::function<void(const std::string&)> onRefused;
    int refusals = 0;

    void Poll(Platform::InputState& state) override;

private:
    using Step = std::function<void(Platform::InputState&)>;
    void Queue(Step step) { _steps.push_back(std::move(step)); }
    void Refuse(const std::string& move, const std::string& why = {});
    void QueueWhenReady(const std::string& move);
    void QueuePlace(const std::string& kind, float x, float z, float yaw, bool aimed,
                    const std::string& move);
    /// `where` gives the pixel to press, or why there is none.
    void QueueTap(std::function<std::string(glm::vec2&)> where, std::function<bool()> done,
                  const std::string& move);

    Platform::Script& _script;
    std::deque<Step> _steps;
};

}  // namespace Walkers
