#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interactables/InteractableType.h"
#include "platform/data/Asset.h"

namespace Platform {
class AssetDatabase;
}

namespace Hypercasual::Template::GameplaySystem {

/// One piece of a level's reference solution: the kind, where it goes on the ground plan and, for the
/// kinds that are aimed, where it points (degrees, 0 along +z, 90 along +x).
struct SolutionPiece {
    InteractableType kind = InteractableType::None;
    float x = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
    bool aimed = false;
};

/// A level's reference solution (`levels/solutions/<level>.txt`) as the pieces it leaves placed, in the
/// order it places them: `place KIND X Z [YAW]` adds one, `select X Z` then `remove` takes back the one
/// standing nearest that spot; `wait`, `run` and comments play no part in the plan.
class ReferenceSolution final : public Platform::Asset {
public:
    PLATFORM_TYPE(ReferenceSolution)

    /// Largest solution file read: a few lines are real, and a link to an endless file must not fill
    /// the memory.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    /// How far from a placed piece a `select` may point and still pick it.
    static constexpr float kSelectReach = 0.75f;

    /// Reads the file through the assets' path checks; a file that is not a regular file, too large or
    /// malformed is a `DataError` naming the file and the line.
    static std::unique_ptr<ReferenceSolution> LoadFile(Platform::AssetDatabase& assets,
                                                       const std::string& path);
    /// The plan that `text` leaves; a line it cannot read is a `DataError` naming `source` and the line.
    static std::vector<SolutionPiece> Parse(const std::string& text, const std::string& source);

    const std::vector<SolutionPiece>& Pieces() const { return _pieces; }

private:
    std::vector<SolutionPiece> _pieces;
};

}  // namespace Hypercasual::Template::GameplaySystem
