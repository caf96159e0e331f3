/*
 * Tests a level's placement by geometry alone and reports a bad one through the origin node of the
 * object at fault. The spawner check casts one short horizontal segment at body height and asks
 * SegmentEntersBox whether a solid floor block cuts it. The finish check works backwards from the
 * finish to the spot where the camera would have to stand, then measures how far that spot lies
 * outside the limits box. Neither check changes the level.
 */
#include "level_run/LevelChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "interactables/InteractableFinish.h"
#include "level_run/CameraMovement.h"
#include "level_run/CharactersSpawner.h"
#include "level_run/GameLevel.h"
#include "platform/data/AuthoredOrigins.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem::LevelChecks {

namespace {

std::string Point(const glm::vec3& p) {
    return fmt::format("({:g}, {:g}, {:g})", p.x, p.y, p.z);
}

}  // namespace

// Each axis gives the stretch of the segment that lies between the box's two faces, and the
// overlap of the three stretches is the part inside the box. From x = 0 to x = 2 against a box
// spanning 1 to 2, the x axis gives 0.5 to 1, so the result is 0.5 if the other axes allow it.
float SegmentEntersBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& centre,
                       const glm::vec3& halfSize) {
    // Starting from 0 and 1 keeps hits beyond either end out. A segment that begins inside the box
    // returns 0, so callers must test for a negative result, not for zero.
    float enter = 0.0f, leave = 1.0f;
    const glm::vec3 d = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = centre[axis] - halfSize[axis], hi = centre[axis] + halfSize[axis];
        // Parallel to this pair of faces, the division below would blow up. The segment is either
        // outside them for its whole length, a miss, or between them throughout, and then this
        // axis sets no bound.
        if (std::abs(d[axis]) < 1e-7f) {
            if (from[axis] < lo || from[axis] > hi) return -1.0f;
            continue;
        }
        float t0 = (lo - from[axis]) / d[axis], t1 = (hi - from[axis]) / d[axis];
        // Travelling in the negative direction meets the high face first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // Strictly greater, so merely touching an edge or a face still counts as a hit.
        if (enter > leave) return -1.0f;
    }
    return enter;
}

void CheckSpawnerClearAhead(const CharactersSpawner& spawner, const Platform::GameObject& level,
                            const Platform::AuthoredOrigins& origins) {
    const Platform::Transform& t = spawner.transform();
    const glm::vec3 from = t.position() + glm::vec3(0.0f, kBodyHeight, 0.0f);
    glm::vec3 ahead = t.forward();
    // Dropping the pitch before normalising keeps the probe level and its full kClearAhead long,
    // however the spawner is tilted.
    ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-4f) return;  // a spawner facing up or down is not walked out of
    const glm::vec3 to = from + glm::normalize(ahead) * kClearAhead;
    const int floorLayer = Platform::Layers::NameToLayer("Floor");
    for (const Platform::BoxCollider* box : level.GetComponentsInChildren<Platform::BoxCollider>(true)) {
        // What counts as a block is an enabled, non-trigger box on the Floor layer.
        if (box->isTrigger() || !box->enabled() || box->gameObject().layer() != floorLayer) continue;
        const Platform::Transform& bt = box->transform();
        // Boxes under the spawner in the hierarchy are its own parts and do not block it.
        if (bt.IsChildOf(t)) continue;
        // In the box's space, where it is the axis-aligned box of its authored centre and size.
        const glm::vec3 a = bt.InverseTransformPoint(from), b = bt.InverseTransformPoint(to);
        const float hit = SegmentEntersBox(a, b, box->center(), box->size() * 0.5f);
        // The fraction along the segment is the same in box space as in the world, even under
        // scale, so the message can turn it into units: a hit of 0.5 is 0.5 * 0.75 = 0.375 units
        // ahead.
        if (hit < 0.0f) continue;
        const Platform::DataLocation wall = origins.Node(box->gameObject());
        origins.Node(spawner.gameObject())
            .Fail(fmt::format("the spawner '{}' at {} faces into '{}' ({}{}) {:.2g} units ahead: its walkers "
                              "would walk straight into it; turn the spawner or move it",
                              spawner.gameObject().name(), Point(t.position()), box->gameObject().name(),
                              wall.file == origins.Node(spawner.gameObject()).file ? "" : wall.file + ": ",
                              wall.path.empty() ? "/" : wall.path, hit * kClearAhead));
    }
}

void CheckFinishInReach(const Platform::GameObject& level, const CameraMovement& movement,
                        const Platform::AuthoredOrigins& origins) {
    const Platform::Camera* camera = movement.Camera();
    const GameLevel* gameLevel = level.GetComponent<GameLevel>();
    const Platform::BoxCollider* limits = gameLevel ? gameLevel->LimitsCol() : nullptr;
    // Without a camera or a limits box there is nothing to compare, and the slack below comes from
    // a view angle, which an orthographic camera does not use.
    if (!camera || !limits || camera->orthographic) return;
    const Platform::Transform& eye = camera->transform();
    const glm::vec3 look = eye.forward();
    if (look.y > -1e-3f) return;  // a camera that does not look down frames nothing on the floor
    const glm::vec3 centre = limits->transform().position() + limits->center();
    const glm::vec3 half = limits->size() * 0.5f;
    const float slackAngle = glm::radians(camera->fieldOfView * 0.5f);
    for (const InteractableFinish* finish : level.GetComponentsInChildren<InteractableFinish>(true)) {
        const glm::vec3 f = finish->transform().position();
        // Where the camera would stand, at its own height, to look straight at the finish.
        const float distance = (eye.position().y - f.y) / -look.y;
        // A finish level with the camera or above it cannot lie on a ray that goes down from it.
        if (distance <= 0.0f) continue;
        // Going back up the view ray from the finish: with the eye 10 above it and a look of (0,
        // -0.8, 0.6), the distance is 12.5 and the camera must stand 7.5 behind the finish in z.
        const glm::vec3 stand = f - look * distance;
        // The slack grows with distance: 12.5 units at a 60 degree field of view allow about 7.2
        // units.
        const float slack = distance * std::tan(slackAngle);
        // Zero inside the box, otherwise the overshoot past its edge: a half size of 5 and an
        // offset of 8 give 3. Height is not compared, and x and z are each held against the slack
        // on their own.
        const float outX = std::max(0.0f, std::abs(stand.x - centre.x) - half.x);
        const float outZ = std::max(0.0f, std::abs(stand.z - centre.z) - half.z);
        if (outX <= slack && outZ <= slack) continue;
        origins.Node(finish->gameObject())
            .Member("position")
            .Fail(fmt::format("the finish at {} is out of the camera's reach: looking at it needs the camera "
                              "at {}, {:.3g} units outside the limits box (centre {}, size {}); move the "
                              "finish or the limits",
                              Point(f), Point(glm::vec3(stand.x, eye.position().y, stand.z)),
                              std::max(outX, outZ) - slack, Point(centre), Point(limits->size())));
    }
}

}  // namespace Hypercasual::Template::GameplaySystem::LevelChecks
