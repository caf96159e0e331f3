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

/// Writes every physics callback it gets as "<own object> <event> <other object>" into a shared log.
class Recorder final : public Platform::Component {
public:
    PLATFORM_TYPE(Recorder)

    std::vector<std::string>* log = nullptr;
    std::vector<Platform::Collision> collisions;
    /// Runs inside the callback, after the line was logged.
    std::function<void(const std::string& event, Platform::Collider& other)> onTrigger;
    std::function<void(const Platform::Collision&)> onCollision;

protected:
    void OnTriggerEnter(Platform::Collider& other) override { Trigger("enter", other); }
    void OnTriggerStay(Platform::Collider& other) override { Trigger("stay", other); }
    void OnTriggerExit(Platform::Collider& other) override { Trigger("exit", other); }
    void OnCollisionEnter(const Platform::Collision& collision) override {
        if (log) log->push_back(gameObject().name() + " collision " + collision.gameObject()->name());
        collisions.push_back(collision);
        if (onCollision) onCollision(collision);
    }

private:
    void Trigger(const std::string& event, Platform::Collider& other) {
        if (log) log->push_back(gameObject().name() + " " + event + " " + other.gameObject().name());
        if (onTrigger) onTrigger(event, other);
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
