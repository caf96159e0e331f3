/*
 * Gives each test its own engine on an empty temporary assets folder, with helpers that build
 * colliders, bodies and recorders in its scene. Recorders write to the shared `log`, which
 * `Folded` reads back per object, while `CallbackOrder` fails the test when a step's callbacks
 * arrive out of group order.
 */
#include "platform/physics/PhysicsFixture.h"

#include <unistd.h>

#include "platform/data/TypeRegistry.h"

namespace Walkers::Test {

using namespace Platform;

void CallbackOrder::NewStep() {
    lines.clear();
    _group = -1;
}

void CallbackOrder::Saw(Group group, const std::string& line) {
    // `NewStep` resets `_group` to -1, below every group, so a step's first line passes and
    // `lines.back()` exists whenever this fails.
    if (group < _group) ADD_FAILURE() << "'" << line << "' came after '" << lines.back() << "'";
    _group = group;
    lines.push_back(line);
}

void PhysicsFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
        // Parameterized tests have slashes in their names, which would turn the folder name into
        // nested folders.
        if (c == '/') c = '_';
    }
    _assets =
        std::filesystem::temp_directory_path() / ("walkers-physics-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(_assets);
    std::filesystem::create_directories(_assets);
    _engine = std::make_unique<Engine>(EngineOptions{.assetsRoot = _assets});
    _engine->time().fixedDeltaTime = kStep;
}

void PhysicsFixture::TearDown() {
    // The engine goes first, while its assets folder still exists.
    _engine.reset();
    std::filesystem::remove_all(_assets);
}

void PhysicsFixture::Step(int steps) {
    for (int i = 0; i < steps; ++i) _engine->Frame(kStep);
}

BoxCollider* PhysicsFixture::Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                 bool trigger, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
}

Rigidbody* PhysicsFixture::Body(Component* on, bool kinematic, bool gravity) {
    auto* body = on->gameObject().AddComponent<Rigidbody>();
    body->SetIsKinematic(kinematic);
    body->SetUseGravity(gravity);
    return body;
}

Recorder* PhysicsFixture::Record(Component* on) {
    auto* recorder = on->gameObject().AddComponent<Recorder>();
    recorder->log = &log;
    return recorder;
}

std::vector<std::string> PhysicsFixture::Folded(const std::string& object) const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // The added space keeps "box" from also matching lines of "box2".
        if (line.rfind(object + " ", 0) != 0) continue;
        // Three equal lines "a stay b" become one "a stay b *"; a different line between them
        // starts a new run.
        if (!out.empty() && (out.back() == line || out.back() == line + " *")) {
            if (out.back() == line) out.back() += " *";
            continue;
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace Walkers::Test
