#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Walkers::Test {

/// Checks, as each callback arrives, that the callbacks of one physics step come in their groups: trigger
/// exits, then collision enters, trigger enters and trigger stays.
class CallbackOrder {
public:
    enum Group { kTriggerExit, kCollisionEnter, kTriggerEnter, kTriggerStay };

    /// A new fixed step: its first callback may be of any group.
    void NewStep();
    /// Fails the test at once when `line` belongs to a group that should have come earlier.
    void Saw(Group group, const std::string& line);

    /// Every line seen since the last `NewStep`.
    std::vector<std::string> lines;

private:
    int _group = -1;
};

/// Writes every physics callback it gets as "<own object> <event> <other object>" into a shared log, and
/// reports it to `order` when set.
class Recorder final : public Platform::Component {
public:
    PLATFORM_TYPE(Recorder)

    std::vector<std::string>* log = nullptr;
    CallbackOrder* order = nullptr;
    std::vector<Platform::Collision> collisions;
    /// Runs inside the callback, after the line was logged.
    std::function<void(const std::string& event, Platform::Collider& other)> onTrigger;
    std::function<void(const Platform::Collision&)> onCollision;

protected:
    // Every step's FixedUpdates run before its physics callbacks.
    void FixedUpdate() override {
        if (order) order->NewStep();
    }
    void OnTriggerEnter(Platform::Collider& other) override {
        Trigger(CallbackOrder::kTriggerEnter, "enter", other);
    }
    void OnTriggerStay(Platform::Collider& other) override {
        Trigger(CallbackOrder::kTriggerStay, "stay", other);
    }
    void OnTriggerExit(Platform::Collider& other) override {
        Trigger(CallbackOrder::kTriggerExit, "exit", other);
    }
    void OnCollisionEnter(const Platform::Collision& collision) override {
        Note(CallbackOrder::kCollisionEnter, "collision", *collision.gameObject());
        collisions.push_back(collision);
        if (onCollision) onCollision(collision);
    }

private:
    void Trigger(CallbackOrder::Group group, const std::string& event, Platform::Collider& other) {
        Note(group, event, other.gameObject());
        if (onTrigger) onTrigger(event, other);
    }
    void Note(CallbackOrder::Group group, const std::string& event, const Platform::GameObject& other) {
        const std::string line = gameObject().name() + " " + event + " " + other.name();
        if (log) log->push_back(line);
        if (order) order->Saw(group, line);
    }
};

/// An engine of its own (empty assets folder, so default settings) stepping 0.02 s per frame.
class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override;
    void TearDown() override;

    /// Runs frames of exactly one fixed step each.
    void Step(int steps = 1);
    /// A box collider on a new object; `parent` null puts it at the root.
    Platform::BoxCollider* Box(const std::string& name, const glm::vec3& position,
                               const glm::vec3& size = {1, 1, 1}, bool trigger = false,
                               Platform::Transform* parent = nullptr);
    /// Adds a body (mass 1) to the collider's object.
    Platform::Rigidbody* Body(Platform::Component* on, bool kinematic = false, bool gravity = true);
    /// Adds a `Recorder` writing into `log`.
    Recorder* Record(Platform::Component* on);
    Platform::PhysicsWorld& world() { return _engine->System<Platform::PhysicsWorld>(); }
    /// The lines logged by one object, with runs of identical lines folded into "line *".
    std::vector<std::string> Folded(const std::string& object) const;

    std::filesystem::path _assets;
    std::unique_ptr<Platform::Engine> _engine;
    std::vector<std::string> log;
};

}  // namespace Walkers::Test
