#pragma once

#include <glm/glm.hpp>

namespace Platform {
class AuthoredOrigins;
class GameObject;
}  // namespace Platform

namespace Hypercasual::Template::GameplaySystem {

class CameraMovement;
class CharactersSpawner;

/// Authoring mistakes a level would only show when played, refused when it loads instead.
namespace LevelChecks {

/// How far ahead of a spawner its walkers must find the way clear: their first steps.
inline constexpr float kClearAhead = 0.75f;
/// The height above the spawner at which a walker meets what stands ahead (the middle of its body;
/// anything lower it steps onto).
inline constexpr float kBodyHeight = 0.45f;

/// Where the segment from `from` to `to` enters the box of `halfSize` around `centre` in the box's own
/// space (0 to 1 along the segment), or a negative number when it misses.
float SegmentEntersBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& centre,
                       const glm::vec3& halfSize);

/// Refuses a spawner whose walkers would walk straight into a solid block of `level` (a wall right ahead,
/// or the spawner standing inside one), naming the spawner's node and the block's.
void CheckSpawnerClearAhead(const CharactersSpawner& spawner, const Platform::GameObject& level,
                            const Platform::AuthoredOrigins& origins);

/// Refuses a finish that panning inside the camera limits never brings near the middle of the screen:
/// the point the camera looks at from inside the box (its view cone's half angle of slack around it)
/// must reach the finish.
void CheckFinishInReach(const Platform::GameObject& level, const CameraMovement& camera,
                        const Platform::AuthoredOrigins& origins);

}  // namespace LevelChecks

}  // namespace Hypercasual::Template::GameplaySystem
