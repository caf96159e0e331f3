#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "interactables/InteractableType.h"

namespace Platform {
class Collider;
}

namespace Hypercasual::Template::GameplaySystem {

class AInteractable;
class DestructableObj;
class GameLevel;

/// Where the walkers will go, worked out before the run by the rules the run plays by: they walk straight
/// from each spawner, turn on a redirector at the point where they entered it (keeping their offset from its
/// centre), turn back from a wall met head-on, and fly from jumpers and catapults with the launch velocity
/// those give, under the physics' gravity and step. The placement preview draws from it; nothing in the run
/// reads it.
class WalkerPaths {
public:
    /// The walker's collider, in its own space (feet at the origin).
    struct Body {
        glm::vec3 center{0.0f, 0.45f, 0.0f};
        glm::vec3 size{0.44f, 0.9f, 0.44f};
        /// How long after a launch the walker cannot land.
        float deadzone = 0.25f;
    };

    enum class End { None, Floor, Water };
    static const char* EndName(End end);

    /// Physics steps a flight is followed at most (8 s at 50 Hz).
    static constexpr int kMaxFlightSteps = 400;
    /// A ballistic flight: the walker's feet after each physics step from the launch.
    struct Flight {
        std::array<glm::vec3, kMaxFlightSteps + 1> points;
        int count = 0;
        End end = End::None;
        /// Where its feet are when it touches the floor (or meets the water).
        glm::vec3 landing{0.0f};
        /// Its heading when it lands: the launch's, unless a wall turned it back.
        glm::vec3 direction{0.0f};
    };

    /// A straight stretch of walking.
    struct Segment {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        int spawner = 0;
    };

    /// How the walkers first reach a piece.
    struct Entry {
        bool found = false;
        /// The walker's feet when its collider first touches the piece's trigger.
        glm::vec3 point{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
    };

    /// What a piece will do to the walkers that reach it.
    struct Preview {
        InteractableType kind = InteractableType::None;
        Entry entry;
        /// Jumper, catapult: the flight from the launch point.
        Flight flight;
        /// Redirector: the stretch walked after the turn (and, in `flight`, the drop where it ends at an edge).
        Segment outgoing;
        bool hasFlight = false;
        bool hasOutgoing = false;
    };

    /// The kind of a piece the lanes react to (jumper, catapult, redirector, hammer), else `None`.
    static InteractableType KindOf(const AInteractable& piece);

    /// The walker's collider as the level's walker template authors it.
    static Body WalkerBody();

    /// Follows a walker launched from `from` with `velocity` step by step until it touches the floor or
    /// sinks below the water, as the run does: redirectors it passes over turn the way it walks on, a jumper
    /// it falls onto launches it again. `walking`: it walked off an edge rather than being launched, so it
    /// keeps walking as it falls. Reads the physics world as it is; allocates nothing.
    void Fly(const glm::vec3& from, const glm::vec3& velocity, Flight& out, bool walking = false) const;

    /// Traces the lanes of `level`'s spawners through its pieces as they stand, leaving `skip` out (the piece
    /// whose preview is wanted, so that the walkers are followed up to it). The walker's body is read from
    /// its template on the first call.
    void Build(const GameLevel& level, const AInteractable* skip = nullptr);
    /// The walking stretches of every spawner, in walking order, spawner after spawner.
    const std::vector<Segment>& Lanes() const { return _lanes; }

    /// Where the lanes first enter `piece`'s trigger, as it stands now (a ghost's specimen may be moved
    /// between calls).
    Entry EntryInto(const AInteractable& piece) const;
    /// The preview of `piece` of kind `kind` for the walkers entering it by `entry` (with no entry a
    /// catapult still flies and a redirector turns at its centre; a jumper, whose flight follows the
    /// walkers' heading, has none).
    void PreviewOf(const AInteractable& piece, InteractableType kind, const Entry& entry, Preview& out) const;

    const Body& body() const { return _body; }
    float WaterHeight() const { return _waterHeight; }

private:
    struct Piece {
        const AInteractable* interactable = nullptr;
        InteractableType kind = InteractableType::None;
    };
    /// Why a straight stretch of walking ends.
    struct Stop {
        enum Kind { Open, Piece, Wall, Climb, Edge } kind = Open;
        int piece = -1;
        /// Wall: its flat normal, and whether it was met head-on (the walker turns back).
        glm::vec3 normal{0.0f};
        bool turnedBack = false;
        /// Climb: where the walker goes on from, onto a crate or down a step.
        glm::vec3 next{0.0f};
    };
    /// Walks one straight stretch from `from` along `direction`, up to a wall, a crate or a step, the
    /// floor's edge, or the first piece entered.
    Segment Walk(const glm::vec3& from, const glm::vec3& direction, int spawner, Stop& stop) const;
    void TraceLane(glm::vec3 from, glm::vec3 direction, int spawner);

    Body _body;
    bool _hasBody = false;
    float _waterHeight = -1e30f;
    std::vector<Piece> _pieces;
    std::vector<Segment> _lanes;
    // Walls the hammers on the lanes break, and the hammers taken up.
    std::vector<const DestructableObj*> _broken;
    std::vector<const AInteractable*> _usedHammers;
};

}  // namespace Hypercasual::Template::GameplaySystem
