/*
 * Drives the placement level with one finger. World points are turned into floor points by a ray
 * straight down, then into pixels by the level camera, and fed in as touch 0. Each finger step
 * queues its input first and then runs the frame that reads it, so on return the game has already
 * reacted.
 */
#include "interactables/PlacementFixture.h"

#include "interactables/AInteractable.h"
#include "level_run/CameraMovement.h"
#include "interactables/EnergyController.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"

namespace Walkers::Test {

using namespace Hypercasual::Template::GameplaySystem;

void PlacementFixture::SetUp() {
    LevelRunFixture::SetUp();
    // The finger stands where the ghost goes in these tests; the lift above a finger has its own.
    PatchGameSettings(R"({"touchGhostLift": 0})");
}

void PlacementFixture::Play() {
    PlayLevel("fixtures/Placement");
    Tick(2);
}

InteractablePlacer& PlacementFixture::Placer() const {
    return *Level().Placer();
}

int PlacementFixture::Energy() const {
    return Level().GetEnergyController()->Energy();
}

glm::vec3 PlacementFixture::FloorAt(float x, float z) const {
    Platform::RaycastHit hit;
    if (Platform::Physics::Raycast({x, 50.0f, z}, {0, -1, 0}, hit, 100.0f,
                                   Platform::Layers::GetMask({"Floor"}),
                                   Platform::QueryTriggerInteraction::Collide))
        return hit.point;
    // With no floor in the ray's reach, from height 50 down to -50, the point is taken at height
    // 0.
    return {x, 0.0f, z};
}

glm::vec2 PlacementFixture::Screen(const glm::vec3& world) const {
    const glm::vec3 p = Level().GetCameraMovement()->Camera()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

void PlacementFixture::FingerTo(float x, float z) {
    FingerAt(Screen(FloorAt(x, z)));
}

void PlacementFixture::FingerAt(const glm::vec2& pixel) {
    _input.Next([pixel](Platform::InputState& s) { s.SetTouch(0, pixel); });
    Tick();
}

void PlacementFixture::Lift() {
    _input.Next([](Platform::InputState& s) { s.ReleaseTouch(0); });
    Tick();
}

int PlacementFixture::PlacedCount() const {
    int n = 0;
    for (auto* a : Placer().gameObject().GetComponentsInChildren<AInteractable>(true))
        if (!a->gameObject().IsDestroyed()) ++n;
    return n;
}

std::vector<std::string> PlacementFixture::NewSounds() {
    // Every sound is its own object named after its id, made when it starts.
    std::vector<std::string> started;
    for (Platform::GameObject* go : Platform::Engine::Current().AllGameObjects()) {
        const std::string& name = go->name();
        const Platform::ObjectHandle h = go->Handle();
        // Only names that begin with "Sfx_" count, and substr(4) cuts off that prefix. An object
        // is known by index and generation together, so a new sound that reuses an old index still
        // counts as new. The insert succeeds only the first time, so a sound still playing is not
        // reported twice.
        if (name.rfind("Sfx_", 0) == 0 && _heard.insert({h.index, h.generation}).second)
            started.push_back(name.substr(4));
    }
    return started;
}

}  // namespace Walkers::Test
