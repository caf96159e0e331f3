// Walkers on a floor between walls, crossing trigger volumes: the engine's physics components against
// the same scene driven through Bullet directly, in one process. Prints microseconds per fixed step for
// both and one "physics overhead N=<n>: <ratio>" line per size (ours over raw). Then dead walkers: 50
// ten-bone ragdolls, kinematic while alive, made dynamic and falling onto the floor.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "support/Bench.h"

#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace {

// The raw scene steps by this value, while the engine scenes replace it with the engine's own
// fixedDeltaTime. The two must be equal, or walkers cover different distances per step and main's
// position comparison loses its meaning.
constexpr float kStep = 0.02f;
constexpr float kSpeed = 1.5f;
// Full extents, not half extents. Code that hands it to Bullet or to an overlap query halves it
// first.
const glm::vec3 kWalkerSize(0.4f, 0.8f, 0.4f);

using Bench::Mean;
using Bench::Median;

// An axis-aligned box given by its centre and full edge lengths.
struct Box {
    glm::vec3 center;
    glm::vec3 size;
};

// The same scene for both runs: a grid of walkers, rows walking alternately along +x and -x, turning at
// the walls; four trigger strips across the rows.
struct Layout {
    // Runs parallel to directions: entry i of both describes the same walker, and both scenes keep
    // this order.
    std::vector<glm::vec3> walkers;
    std::vector<float> directions;
    Box floor;
    std::vector<Box> walls;
    std::vector<Box> triggers;
    float turnAt;  // |x| at which a walker pressing a wall turns back
};

// Derives everything from the grid's size. For 100 walkers, cols and rows are 10 and inner is 6.5;
// for 1000, cols is 32 and rows is 32, with only 8 walkers in the last row.
Layout MakeLayout(int count) {
    Layout l;
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    // Integer division rounded up, so a partly filled last row still gets its space.
    const int rows = (count + cols - 1) / cols;
    const float inner = cols * 0.5f + 1.5f;  // inner face of the side walls
    const float depth = rows * 0.5f + 1.5f;
    // The top face lies at y = 0, and the floor reaches one unit past the outer faces of the
    // walls.
    l.floor = {{0, -0.5f, 0}, {2 * inner + 4, 1, 2 * depth + 4}};
    // Each wall is one unit thick and its centre is shifted half a unit outwards, which puts the
    // inner face exactly at inner or depth. The last two are 2 units wider than the space between
    // the side walls, so the corners are closed.
    l.walls = {{{inner + 0.5f, 1, 0}, {1, 2, 2 * depth}},
               {{-inner - 0.5f, 1, 0}, {1, 2, 2 * depth}},
               {{0, 1, depth + 0.5f}, {2 * inner + 2, 2, 1}},
               {{0, 1, -depth - 0.5f}, {2 * inner + 2, 2, 1}}};
    // Strip centres as fractions of inner: with inner at 6.5 they lie at x = -3.9, -1.3, 1.3 and
    // 3.9. Each runs the full depth, so every row crosses them.
    for (float f : {-0.6f, -0.2f, 0.2f, 0.6f})
        l.triggers.push_back({{f * inner, 0.5f, 0}, {1, 1, 2 * depth}});
    // A walker touching the wall has its centre half its width from the wall's face. The extra
    // 0.005 puts the threshold just before that point, so contact is enough to cross it: 6.5 - 0.2
    // - 0.005 = 6.295.
    l.turnAt = inner - kWalkerSize.x * 0.5f - 0.005f;
    for (int i = 0; i < count; ++i) {
        const int row = i / cols;
        const int col = i % cols;
        // Centres the grid on the origin with a spacing of one unit, and raises each walker by
        // half its height so that it starts with its underside on the floor. With 10 columns, x
        // runs from -4.5 to 4.5.
        l.walkers.push_back({-cols * 0.5f + col + 0.5f, kWalkerSize.y * 0.5f, -rows * 0.5f + row + 0.5f});
        l.directions.push_back(row % 2 == 0 ? 1.0f : -1.0f);
    }
    return l;
}

// Shared by both scenes so that they turn by the same rule. The direction test stops a walker from
// flipping back while it is still beyond the threshold: at x = 6.3 with turnAt 6.295, +1 becomes
// -1, and -1 stays -1 on the next step.
float Turn(float x, float direction, float turnAt) {
    if (x > turnAt && direction > 0) return -1.0f;
    if (x < -turnAt && direction < 0) return 1.0f;
    return direction;
}

// Totals since the scene was built; nothing resets them, so the printed figures include the
// warm-up steps.
struct Counts {
    long collisions = 0;
    long triggerEvents = 0;
};

// Ours ------------------------------------------------------------------------------------------------------

class BenchWalker final : public Platform::Component {
public:
    // Body and counts are dereferenced without a check, so OurScene's constructor sets them before
    // the first step.
    PLATFORM_TYPE(BenchWalker)
    Platform::Ref<Platform::Rigidbody> body;
    float direction = 1;
    float turnAt = 0;
    Counts* counts = nullptr;

protected:
    // Does the same work as the first loop of RawScene::Step. Keeping v.y leaves gravity and floor
    // contact in charge of the vertical motion, and the zero z holds the walker in its row.
    void FixedUpdate() override {
        direction = Turn(transform().position().x, direction, turnAt);
        const glm::vec3 v = body->velocity();
        body->SetVelocity({direction * kSpeed, v.y, 0});
    }
    void OnCollisionEnter(const Platform::Collision&) override { ++counts->collisions; }
    void OnTriggerEnter(Platform::Collider&) override { ++counts->triggerEvents; }
    // Stay callbacks go into the same total as enter and exit, so one crossing of a strip can add
    // many events.
    void OnTriggerStay(Platform::Collider&) override { ++counts->triggerEvents; }
    void OnTriggerExit(Platform::Collider&) override { ++counts->triggerEvents; }
};

// Gives the strips a receiver of their own for trigger callbacks. Enter adds one and exit takes
// one away, so the tally follows how many colliders are inside.
class BenchZone final : public Platform::Component {
public:
    PLATFORM_TYPE(BenchZone)
    int inside = 0;

protected:
    void OnTriggerEnter(Platform::Collider&) override { ++inside; }
    void OnTriggerExit(Platform::Collider&) override { --inside; }
};

// Engine, game objects, Rigidbody and BoxCollider components, callbacks dispatched; one frame per step.
class OurScene {
public:
    explicit OurScene(const Layout& l) : _engine({.assetsRoot = WALKERS_ASSETS_DIR}) {
        using namespace Platform;
        // The engine has read the project's settings: fixed step, layer matrix.
        _step = _engine.time().fixedDeltaTime;
        // The size goes to the collider and the transform's scale is left alone. The object is
        // returned so that each caller can add its layer or further components.
        auto box = [](const std::string& name, const Box& b, bool trigger) {
            GameObject* go = GameObject::Create(name);
            go->transform().SetPosition(b.center);
            auto* c = go->AddComponent<BoxCollider>();
            c->SetSize(b.size);
            c->SetIsTrigger(trigger);
            return go;
        };
        const int floor = Layers::NameToLayer("Floor");
        box("floor", l.floor, false)->SetLayer(floor);
        for (const Box& w : l.walls) box("wall", w, false)->SetLayer(floor);
        // The strips carry no Rigidbody and, unlike the floor and walls, are not put on the floor
        // layer, which also keeps them out of the mask used by QueryAll.
        for (const Box& t : l.triggers) box("zone", t, true)->AddComponent<BenchZone>();
        // Walkers pass through each other, as the project's collision matrix has it.
        const int characters = Layers::NameToLayer("Characters");
        for (std::size_t i = 0; i < l.walkers.size(); ++i) {
            GameObject* go = box("walker", {l.walkers[i], kWalkerSize}, false);
            go->SetLayer(characters);
            auto* body = go->AddComponent<Rigidbody>();
            // The counterpart of the zero angular factor in RawScene: walkers slide upright and
            // cannot tip over when they press against a wall.
            body->SetConstraints(RigidbodyConstraints::FreezeRotation);
            auto* walker = go->AddComponent<BenchWalker>();
            walker->body = body;
            walker->direction = l.directions[i];
            walker->turnAt = l.turnAt;
            walker->counts = &counts;
            _walkers.push_back(&go->transform());
        }
    }
    void Step() { _engine.Frame(_step); }
    // What a walker asks each step: a floor box under it and a short ray ahead against the floor layer.
    int QueryAll() {
        using namespace Platform;
        const std::uint32_t floorMask = Layers::GetMask({"Floor"});
        int found = 0;
        for (Transform* t : _walkers) {
            // The box is narrowed to 35% of the walker's width and depth, giving half extents of
            // 0.07, 0.4 and 0.07. Lowering it by 0.05 makes it reach below the walker's underside
            // and into the floor it stands on.
            const glm::vec3 half(0.35f * kWalkerSize.x * 0.5f, kWalkerSize.y * 0.5f,
                                 0.35f * kWalkerSize.z * 0.5f);
            found += Physics::OverlapBoxNonAlloc(t->position() - glm::vec3(0, 0.05f, 0), half, _hits,
                                                 t->rotation(), floorMask, QueryTriggerInteraction::Ignore);
            // A hit adds one to the total. The ray is 0.55 * 0.4 = 0.22 long from the walker's
            // centre line, only 0.02 past its own face at 0.2.
            found += Physics::Raycast(t->position() + glm::vec3(0, 0.1f, 0), t->forward(),
                                      0.55f * kWalkerSize.z, floorMask, QueryTriggerInteraction::Ignore);
        }
        return found;
    }
    // Returns a copy in layout order, so later steps do not change what the caller holds.
    std::vector<glm::vec3> Positions() const {
        std::vector<glm::vec3> out;
        for (Platform::Transform* t : _walkers) out.push_back(t->position());
        return out;
    }
    // Walkers hold a pointer to this member. It is declared before _engine and therefore destroyed
    // after it, so the pointer stays valid for as long as the engine's objects exist.
    Counts counts;

private:
    Platform::Engine _engine;
    std::vector<Platform::Collider*> _hits;
    float _step = kStep;
    std::vector<Platform::Transform*> _walkers;
};

// Raw Bullet ------------------------------------------------------------------------------------------------

// The same scene, stepping and velocity setting straight on Bullet, reading back what a game needs: the
// walkers' poses and which trigger overlaps exist.
class RawScene {
public:
    // Builds the scene from the same layout, with one shape shared by all walkers and one separate
    // shape for each static box.
    explicit RawScene(const Layout& l)
        : _dispatcher(&_configuration),
          _world(&_dispatcher, &_broadphase, &_solver, &_configuration),
          _layout(l) {
        _world.setGravity(btVector3(0, -9.81f, 0));
        addStatic(l.floor, false);
        for (const Box& w : l.walls) addStatic(w, false);
        for (const Box& t : l.triggers) addStatic(t, true);
        _shapes.push_back(
            std::make_unique<btBoxShape>(btVector3(kWalkerSize.x, kWalkerSize.y, kWalkerSize.z) * 0.5f));
        btCollisionShape* walkerShape = _shapes.back().get();
        btVector3 inertia;
        walkerShape->calculateLocalInertia(1.0f, inertia);
        for (const glm::vec3& p : l.walkers) {
            // There is no motion state, so poses are written and read through the body's world
            // transform alone.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, walkerShape, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            body->setAngularFactor(btVector3(0, 0, 0));
            // Setting a velocity does not wake a sleeping Bullet body, so a walker allowed to fall
            // asleep would stop reacting to Step.
            body->forceActivationState(DISABLE_DEACTIVATION);
            // The mask leaves out kWalkerGroup, so walkers pass through each other as in the
            // engine scene. Bullet needs both sides to accept a pair, which is why addStatic names
            // the walker group in its mask.
            _world.addRigidBody(body.get(), kWalkerGroup, kStaticGroup | kTriggerGroup);
            _bodies.push_back(std::move(body));
        }
        _directions = l.directions;
        _positions.resize(_bodies.size());
    }
    // The world stores plain pointers, and the vectors owning the objects are destroyed before it.
    // Without the removal, the world's destructor would walk over freed objects.
    ~RawScene() {
        for (auto& b : _bodies) _world.removeRigidBody(b.get());
        for (auto& s : _statics) _world.removeCollisionObject(s.get());
    }
    void Step() {
        for (std::size_t i = 0; i < _bodies.size(); ++i) {
            btRigidBody& b = *_bodies[i];
            _directions[i] = Turn(b.getWorldTransform().getOrigin().x(), _directions[i], _layout.turnAt);
            b.setLinearVelocity(btVector3(_directions[i] * kSpeed, b.getLinearVelocity().y(), 0));
        }
        // With zero as the maximum number of substeps, Bullet advances by exactly the time passed
        // in, as one step without accumulating or interpolating.
        _world.stepSimulation(kStep, 0, kStep);
        for (std::size_t i = 0; i < _bodies.size(); ++i) {
            const btVector3& o = _bodies[i]->getWorldTransform().getOrigin();
            _positions[i] = {o.x(), o.y(), o.z()};
        }
        // Finds trigger overlaps by walking all contact manifolds, since Bullet reports none by
        // itself here. A pair counts as a trigger pair if either object has the no-response flag.
        const int manifolds = _dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* pm = _dispatcher.getManifoldByIndexInternal(m);
            const bool trigger =
                ((pm->getBody0()->getCollisionFlags() | pm->getBody1()->getCollisionFlags()) &
                 btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
            if (!trigger) continue;
            for (int j = 0; j < pm->getNumContacts(); ++j) {
                // A manifold can hold points that are close but not yet touching, with a positive
                // distance. The first point at or below zero settles it, and the break keeps a
                // pair with four such points at one count per step.
                if (pm->getContactPoint(j).getDistance() <= 0) {
                    ++overlapsRead;
                    break;
                }
            }
        }
    }
    // Refers to the buffer that each Step overwrites; copy it to keep the values past the next
    // step.
    const std::vector<glm::vec3>& Positions() const { return _positions; }
    long overlapsRead = 0;

private:
    static constexpr int kStaticGroup = 1 << 8;
    static constexpr int kTriggerGroup = 1 << 9;
    static constexpr int kWalkerGroup = 1 << 11;

    // Statics are plain collision objects, as they need no mass or velocity. The box shape takes
    // half extents, hence the factor 0.5.
    void addStatic(const Box& b, bool trigger) {
        _shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(_shapes.back().get());
        o->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // Bullet skips a pair only when both objects are inactive. Walkers never deactivate, so
        // their contacts with sleeping statics are still found.
        o->forceActivationState(ISLAND_SLEEPING);
        _world.addCollisionObject(o.get(), trigger ? kTriggerGroup : kStaticGroup, kWalkerGroup);
        _statics.push_back(std::move(o));
    }

    // The order of these members matters: the dispatcher takes the configuration, and the world
    // takes all four above it, so they must be built before it and outlive it.
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    Layout _layout;
    // Bodies and statics point at these shapes without owning them, so the shapes are declared
    // first and destroyed last.
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _statics;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
    std::vector<float> _directions;
    std::vector<glm::vec3> _positions;
};

template <class F>
double Microseconds(F&& f) {
    return 1000.0 * Bench::TimeMs(f);
}

// Ragdolls --------------------------------------------------------------------------------------------------

// The walkers' ragdolls in a grid, on the project's layers: bones on "CharactersDebris" (which the project
// lets collide with the floor only), the floor on "Floor".
class RagdollScene {
public:
    // Loads the template once and instantiates it count times. For 50 ragdolls, cols is 8 and the
    // floor measures 12 by 12.
    explicit RagdollScene(int count) : _engine({.assetsRoot = WALKERS_ASSETS_DIR}) {
        using namespace Platform;
        _step = _engine.time().fixedDeltaTime;
        const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        GameObject* floor = GameObject::Create("floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({cols + 4.0f, 1, cols + 4.0f});
        floor->SetLayer(Layers::NameToLayer("Floor"));
        const Template original(ReadJsonFile(WALKERS_ASSETS_DIR "/templates/fixtures/Ragdoll.json"),
                                "templates/fixtures/Ragdoll.json");
        const int debris = Layers::NameToLayer("CharactersDebris");
        for (int i = 0; i < count; ++i) {
            GameObject* ragdoll = Instantiate(original);
            // The column is i % cols and the row is the integer quotient i / cols: ragdoll 49 of
            // 50 stands at x = -2.5, z = 2.5.
            ragdoll->transform().SetPosition(
                {-cols * 0.5f + i % cols + 0.5f, 1.0f, -cols * 0.5f + i / cols + 0.5f});
            // Each ragdoll is turned 37 degrees further than the one before and tilted by 10, so
            // they do not all land in the same pose.
            ragdoll->transform().SetEulerAngles({0, 37.0f * i, 10});
            for (Rigidbody* body : ragdoll->GetComponentsInChildren<Rigidbody>()) {
                body->gameObject().SetLayer(debris);
                _bodies.push_back(body);
            }
            for (Collider* c : ragdoll->GetComponentsInChildren<Collider>(true)) _colliders.push_back(c);
            for (Joint* j : ragdoll->GetComponentsInChildren<Joint>()) _joints.push_back(j);
        }
    }
    void Step() { _engine.Frame(_step); }
    // Switches every bone from kinematic to simulated and only then gives it a velocity, so that
    // the velocity goes to a body the solver moves. The colliders are enabled last, before the
    // next step runs.
    void Die() {
        for (Platform::Rigidbody* body : _bodies) {
            body->SetIsKinematic(false);
            body->SetDrag(0.2f);
            body->SetVelocity({1.5f, 0, 0.5f});
        }
        for (Platform::Collider* c : _colliders) c->SetEnabled(true);
    }
    std::size_t bones() const { return _bodies.size(); }
    std::size_t joints() const { return _joints.size(); }
    // Lowest and highest bone centre, to tell a heap on the floor from bones flung away.
    std::pair<float, float> Heights() const {
        // The start values lie outside any plausible height, so the first bone replaces both.
        float low = 1e9f, high = -1e9f;
        for (Platform::Rigidbody* body : _bodies) {
            low = std::min(low, body->position().y);
            high = std::max(high, body->position().y);
        }
        return {low, high};
    }

private:
    Platform::Engine _engine;
    float _step = kStep;
    std::vector<Platform::Rigidbody*> _bodies;
    std::vector<Platform::Collider*> _colliders;
    std::vector<Platform::Joint*> _joints;
};

// Three phases run on the same scene, and their order matters because each continues from the
// state the last one left. At 0.02 s a step, 100 and 400 steps give the 2 s and 8 s named in the
// output.
void RagdollBench(int count) {
    RagdollScene scene(count);
    std::vector<double> alive, falling, resting;
    for (int i = 0; i < Bench::Runs(100); ++i) alive.push_back(Microseconds([&] { scene.Step(); }));
    scene.Die();
    for (int i = 0; i < Bench::Runs(100); ++i) falling.push_back(Microseconds([&] { scene.Step(); }));
    for (int i = 0; i < Bench::Runs(400); ++i) resting.push_back(Microseconds([&] { scene.Step(); }));
    const auto [low, high] = scene.Heights();
    // The mean is printed beside the median where the cost varies: a few expensive landing steps
    // raise the mean but hardly move the median.
    std::printf(
        "ragdolls N=%d (%zu bones, %zu joints): alive %.1f us/step median; falling and landing (2 s) %.1f "
        "median, %.1f mean; lying (next 8 s) %.1f median, %.1f mean (bone centres between y=%.3f and %.3f)\n",
        count, scene.bones(), scene.joints(), Median(alive), Median(falling), Mean(falling), Median(resting),
        Mean(resting), low, high);
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    const int warmUp = Bench::Runs(100), measured = Bench::Runs(500);
    std::vector<std::pair<int, double>> ratios;
    for (int n : {100, 1000}) {
        const Layout layout = MakeLayout(n);
        OurScene ours(layout);
        RawScene raw(layout);
        // Both scenes take the same number of steps here and below, which the position comparison
        // relies on.
        for (int i = 0; i < warmUp; ++i) {
            ours.Step();
            raw.Step();
        }
        // Alternate the two so that load from elsewhere on the machine falls on both alike.
        std::vector<double> oursTimes, rawTimes;
        for (int i = 0; i < measured; ++i) {
            oursTimes.push_back(Microseconds([&] { ours.Step(); }));
            rawTimes.push_back(Microseconds([&] { raw.Step(); }));
        }
        float drift = 0;
        const std::vector<glm::vec3> a = ours.Positions();
        const std::vector<glm::vec3>& b = raw.Positions();
        // Index i is the same walker in both scenes, so this keeps the largest distance between
        // any walker and its twin.
        for (std::size_t i = 0; i < a.size(); ++i) drift = std::max(drift, glm::length(a[i] - b[i]));
        const double oursMedian = Median(oursTimes);
        const double rawMedian = Median(rawTimes);
        std::printf(
            "N=%d ours: %.1f us/step median, %.1f mean (%ld collision enters, %ld walker trigger "
            "callbacks)\n",
            n, oursMedian, Mean(oursTimes), ours.counts.collisions, ours.counts.triggerEvents);
        std::printf("N=%d raw:  %.1f us/step median, %.1f mean (%ld trigger overlaps read)\n", n, rawMedian,
                    Mean(rawTimes), raw.overlapsRead);
        std::printf("N=%d largest walker position difference, ours vs raw, after %d steps: %g m\n", n,
                    warmUp + measured, drift);
        // Above 1 means the engine is slower than raw Bullet: medians of 300 and 200 us give 1.50.
        ratios.emplace_back(n, oursMedian / rawMedian);
        // Queries right after a step, as walkers make them in their next fixed update.
        std::vector<double> queryTimes;
        int found = 0;
        // Only ours is stepped from here on, so the comparison with raw has to be finished by now.
        // The step stays outside the timer, and found keeps the last round's total.
        for (int i = 0; i < Bench::Runs(50); ++i) {
            ours.Step();
            queryTimes.push_back(Microseconds([&] { found = ours.QueryAll(); }));
        }
        // Each walker makes two queries, hence the division by 2n: 50 us for 100 walkers is 0.25
        // us per query.
        std::printf(
            "N=%d queries, a floor box and a wall ray per walker: %.1f us per step median, %.2f us per query "
            "(%d found)\n",
            n, Median(queryTimes), Median(queryTimes) / (2.0 * n), found);
    }
    // Printed after both sizes have run, so the ratio lines stand together.
    for (const auto& [n, ratio] : ratios) std::printf("physics overhead N=%d: %.2f\n", n, ratio);
    RagdollBench(50);
    return 0;
}
