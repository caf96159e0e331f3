#include "level_run/WalkerPaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "interactables/AInteractable.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractableFinish.h"
#include "interactables/InteractableHammer.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractableRedirector.h"
#include "interactables/InteractableThrower.h"
#include "level_run/Character.h"
#include "level_run/CharactersSpawner.h"
#include "level_run/DestructableCollection.h"
#include "level_run/DestructableObj.h"
#include "level_run/GameLevel.h"
#include "platform/data/Template.h"
#include "platform/loop/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

// Farther than any level reaches: a lane with nothing in its way ends here.
constexpr float kLaneLength = 60.0f;
// Stretches a lane is followed for at most (turns, bounces, flights).
constexpr int kMaxStretches = 12;
// Steps along a stretch at which the floor under it is looked for.
constexpr float kFloorProbeStep = 0.25f;
// How far below the feet the floor may be and still be walked onto (a step down), and how high a crate may
// stand and still be stepped onto.
constexpr float kStepDown = 0.6f;
constexpr float kStepUp = 0.7f;
// Where the walker's wall probe looks from, above its feet.
constexpr float kWallProbeHeight = 0.1f;
// The longest stretch along which the walker's footprint may lack support and the walker still cross.
constexpr float kGapCrossed = 0.3f;
// Where a hammer's swing lands, ahead of the walker who took it up.
constexpr float kHammerAhead = 0.5f;
// Below this a walker already goes a redirector's way and does not turn.
constexpr float kSameHeading = 0.999f;

glm::vec3 Flat(const glm::vec3& v) {
    const glm::vec3 f(v.x, 0.0f, v.z);
    const float length = glm::length(f);
    return length < 0.00001f ? glm::vec3(0.0f) : f / length;
}

// The walker turns to face where it goes, about the vertical only.
glm::quat Facing(const glm::vec3& heading) {
    return glm::angleAxis(std::atan2(heading.x, heading.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

std::uint32_t FloorMask() {
    return Platform::Layers::GetMask({"Floor"});
}

// What a walker stands on and bumps into: the level, and the boxes placed in it.
std::uint32_t SolidMask() {
    return Platform::Layers::GetMask({"Floor", "Interactables"});
}

bool Blocked(const glm::vec3& feet, const glm::vec3& heading, const WalkerPaths::Body& body) {
    return Platform::Physics::CheckBox(feet + body.center, body.size * 0.5f, Facing(heading), SolidMask(),
                                       Platform::QueryTriggerInteraction::Ignore);
}

// The trigger a walker's collider must touch for the piece to react, in world space.
struct Box {
    glm::vec3 centre{0.0f};
    glm::vec3 half{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

bool TriggerOf(const AInteractable& a, Box& out) {
    const auto* box = a.gameObject().GetComponent<Platform::BoxCollider>();
    if (!box) return false;
    const Platform::Transform& t = box->transform();
    out.centre = t.TransformPoint(box->center());
    out.half = 0.5f * box->size() * t.lossyScale();
    out.rotation = t.rotation();
    return true;
}

// Where along from -> from + delta (0 to 1) a walker's collider first touches `box`: the box grown by the
// walker's half width, seen from above, and their heights overlapping. Negative when it starts inside;
// above 1 or infinite when it never does.
float EntryFraction(const Box& box, const glm::vec3& from, const glm::vec3& delta,
                    const WalkerPaths::Body& body) {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    const float bottom = from.y + body.center.y - 0.5f * body.size.y;
    const float top = bottom + body.size.y;
    if (top < box.centre.y - box.half.y || bottom > box.centre.y + box.half.y) return kNever;
    const glm::quat inverse = glm::inverse(box.rotation);
    const glm::vec3 o = inverse * (from - box.centre);
    const glm::vec3 d = inverse * delta;
    const float reach[2] = {box.half.x + 0.5f * body.size.x, box.half.z + 0.5f * body.size.z};
    const float origin[2] = {o.x, o.z};
    const float along[2] = {d.x, d.z};
    float enter = -kNever;
    float leave = kNever;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(along[axis]) < 1e-9f) {
            if (std::abs(origin[axis]) > reach[axis]) return kNever;
            continue;
        }
        float t0 = (-reach[axis] - origin[axis]) / along[axis];
        float t1 = (reach[axis] - origin[axis]) / along[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave || leave < 0.0f) return kNever;
    return enter;
}

float WalkingSpeed() {
    const GameSettings* settings = GameSettings::Instance();
    return settings ? settings->CharactersSpeed() : 0.0f;
}

// A trigger is told after the physics step that brought the walker into it, and the new heading is walked
// from the step after: the walker turns about one step of walking past the touch.
glm::vec3 TurnPoint(const glm::vec3& touch, const glm::vec3& direction) {
    const GameSettings* settings = GameSettings::Instance();
    return touch + direction * ((settings ? settings->CharactersSpeed() : 0.0f) * Platform::Time::FixedDeltaTime());
}

glm::vec3 JumpPointOf(const AInteractable& a, InteractableType kind) {
    const Platform::Transform* point = nullptr;
    if (kind == InteractableType::Jumper) point = static_cast<const InteractableJump&>(a).JumpPoint();
    if (kind == InteractableType::Thrower) point = static_cast<const InteractableThrower&>(a).JumpPoint();
    return point ? point->position() : a.transform().position();
}

}  // namespace

InteractableType WalkerPaths::KindOf(const AInteractable& a) {
    if (dynamic_cast<const InteractableJump*>(&a)) return InteractableType::Jumper;
    if (dynamic_cast<const InteractableThrower*>(&a)) return InteractableType::Thrower;
    if (dynamic_cast<const InteractableRedirector*>(&a)) return InteractableType::Redirector;
    if (dynamic_cast<const InteractableHammer*>(&a)) return InteractableType::Hammer;
    return InteractableType::None;
}

const char* WalkerPaths::EndName(End end) {
    switch (end) {
        case End::Floor: return "Floor";
        case End::Water: return "Water";
        case End::None: break;
    }
    return "None";
}

WalkerPaths::Body WalkerPaths::WalkerBody() {
    Body body;
    const GameSettings* settings = GameSettings::Instance();
    Platform::Template* prefab = settings ? settings->CharacterPrefab() : nullptr;
    if (!prefab) return body;
    // Read from an inactive copy: nothing of it wakes, joins the physics or is drawn.
    Platform::GameObject* holder = Platform::GameObject::Create("WalkerBodyProbe");
    holder->SetActive(false);
    if (Platform::GameObject* walker = Platform::Instantiate(*prefab, &holder->transform())) {
        if (const Character* c = walker->GetComponent<Character>(); c && c->Col()) {
            const glm::vec3 scale = c->Col()->transform().lossyScale();
            body.center = c->Col()->center() * scale;
            body.size = c->Col()->size() * scale;
            body.deadzone = c->FreeFallDeadzoneTime();
        }
    }
    Platform::DestroyImmediate(holder);
    return body;
}

void WalkerPaths::Fly(const glm::vec3& from, const glm::vec3& velocity, Flight& out, bool walking) const {
    const Body& body = _body;
    const float waterHeight = _waterHeight;
    // The physics integrates as the run's world does: velocity first, then position, one fixed step at a time.
    const glm::vec3 gravity = Platform::Physics::gravity();
    const float dt = Platform::Time::FixedDeltaTime();
    const GameSettings* settings = GameSettings::Instance();
    const float reverseDot = settings ? settings->ReverseDot() : -0.5f;
    const float speed = settings ? settings->CharactersSpeed() : 0.0f;
    glm::vec3 x = from;
    glm::vec3 v = velocity;
    glm::vec3 heading = Flat(v);
    // As the walker's own step does: once the dead zone is over and the floor check finds floor below, the
    // flight is over and the walker walks on its way (still falling the last bit).
    const bool walkedOff = walking;
    glm::vec3 walkingTo = heading;
    float deadzone = body.deadzone;
    bool freeFall = !walkedOff;
    thread_local std::vector<Platform::Collider*> hits;
    // The pieces the walker is inside of: it reacts on entering one, not while it stays.
    constexpr std::size_t kMaxPieces = 64;
    std::array<bool, kMaxPieces> inside{};
    const std::size_t pieces = std::min(_pieces.size(), kMaxPieces);
    const auto touching = [&](std::size_t i, const glm::vec3& feet) {
        Box box;
        return TriggerOf(*_pieces[i].interactable, box) &&
               EntryFraction(box, feet, glm::vec3(0.0f), body) <= 0.0f;
    };
    for (std::size_t i = 0; i < pieces; ++i) inside[i] = touching(i, from);
    out.points[0] = x;
    out.count = 1;
    out.end = End::None;
    out.landing = x;
    out.direction = heading;
    int bounces = 0;
    while (out.count <= kMaxFlightSteps) {
        if (freeFall) {
            deadzone -= dt;
            if (deadzone <= 0.0f && Character::HasFloorUnder(x, Facing(heading), body.size, hits)) freeFall = false;
        }
        if (!freeFall) v = {walkingTo.x * speed, v.y, walkingTo.z * speed};
        v += gravity * dt;
        const glm::vec3 next = x + v * dt;
        if (glm::length(Flat(v)) > 0.0f) heading = Flat(v);
        if (Blocked(next, heading, body)) {
            const glm::vec3 sideways(next.x, x.y, next.z);
            if (bounces < 4 && Blocked(sideways, heading, body) && !Blocked({x.x, next.y, x.z}, heading, body)) {
                // A wall: turned back when met head-on, as a walker is, else stopped along it.
                ++bounces;
                Platform::RaycastHit hit;
                const glm::vec3 flat(v.x, 0.0f, v.z);
                const float m = glm::length(flat);
                const glm::vec3 p = Flat(flat);
                if (m > 0.0f && Platform::Physics::Raycast(x + body.center, p, hit, m * dt + body.size.z + 0.1f,
                                                           FloorMask(), Platform::QueryTriggerInteraction::Ignore)) {
                    const glm::vec3 n = Flat(hit.normal);
                    const float dot = glm::dot(p, n);
                    const glm::vec3 turned = dot < reverseDot ? (p - 2.0f * dot * n) * m : flat - n * glm::dot(flat, n);
                    v = {turned.x, v.y, turned.z};
                    if (dot < reverseDot) walkingTo = Flat(turned);
                } else {
                    v = {0.0f, v.y, 0.0f};
                }
                continue;
            }
            // Touching down somewhere between the last step and this one.
            glm::vec3 lo = x;
            glm::vec3 hi = next;
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 mid = 0.5f * (lo + hi);
                (Blocked(mid, heading, body) ? hi : lo) = mid;
            }
            out.landing = lo;
            Platform::RaycastHit hit;
            if (Platform::Physics::Raycast(lo + glm::vec3(0.0f, body.center.y, 0.0f), glm::vec3(0, -1, 0), hit,
                                           body.center.y + 0.2f, SolidMask(),
                                           Platform::QueryTriggerInteraction::Ignore))
                out.landing.y = hit.point.y;
            out.points[out.count++] = out.landing;
            out.end = End::Floor;
            out.direction = walkingTo;
            return;
        }
        if (next.y < waterHeight) {
            // The walker drowns once its feet are under the surface.
            const float t = (x.y - waterHeight) / (x.y - next.y);
            out.landing = x + (next - x) * t;
            out.points[out.count++] = out.landing;
            out.end = End::Water;
            out.direction = walkingTo;
            return;
        }
        x = next;
        out.points[out.count++] = x;
        for (std::size_t i = 0; i < pieces; ++i) {
            const bool now = touching(i, x);
            const bool entered = now && !inside[i];
            inside[i] = now;
            if (!entered) continue;
            const Piece& piece = _pieces[i];
            if (piece.kind == InteractableType::Redirector) {
                walkingTo = Flat(piece.interactable->transform().forward());
            } else if (piece.kind == InteractableType::Jumper) {
                // Falling onto a jumper launches at once from where the walker touched it; one met on the
                // floor is hopped onto first.
                if (!freeFall) x = JumpPointOf(*piece.interactable, piece.kind);
                v = static_cast<const InteractableJump*>(piece.interactable)->LaunchVelocity(walkingTo);
                freeFall = true;
                deadzone = body.deadzone;
            } else if (piece.kind == InteractableType::Thrower && !freeFall) {
                const auto* thrower = static_cast<const InteractableThrower*>(piece.interactable);
                x = JumpPointOf(*piece.interactable, piece.kind);
                walkingTo = thrower->LaunchDirection();
                v = thrower->LaunchVelocity();
                freeFall = true;
                deadzone = body.deadzone;
            }
        }
    }
    out.landing = x;
    out.direction = heading;
}

void WalkerPaths::Build(const GameLevel& level, const AInteractable* skip) {
    // Read once: it means making a walker, and the walker template does not change during a level.
    if (!_hasBody) {
        _body = WalkerBody();
        _hasBody = true;
    }
    const Platform::Transform* water = level.Water();
    _waterHeight = water ? water->position().y : -1e30f;
    _pieces.clear();
    for (AInteractable* a : level.gameObject().GetComponentsInChildren<AInteractable>()) {
        if (a == skip || a->gameObject().IsDestroyed()) continue;
        InteractableType kind = KindOf(*a);
        if (kind == InteractableType::None && !dynamic_cast<InteractableFinish*>(a)) continue;
        if (const auto* hammer = dynamic_cast<const InteractableHammer*>(a); hammer && hammer->IsUsed()) continue;
        _pieces.push_back({a, kind});
    }
    _lanes.clear();
    _broken.clear();
    _usedHammers.clear();
    int index = 0;
    for (const auto& ref : level.Spawners()) {
        if (const CharactersSpawner* spawner = ref.Get())
            TraceLane(spawner->transform().position(), Flat(spawner->transform().forward()), index);
        ++index;
    }
}

WalkerPaths::Segment WalkerPaths::Walk(const glm::vec3& from, const glm::vec3& direction, int spawner,
                                       Stop& stop) const {
    stop = {};
    float length = kLaneLength;
    const float reverseDot = GameSettings::Instance() ? GameSettings::Instance()->ReverseDot() : -0.5f;
    // What stands in the way at the height where the walker's own probe looks for walls. A crate is climbed
    // (stepped onto), a wall turns the walker back when met head-on; a wall a hammer has broken is not there.
    glm::vec3 origin = from + glm::vec3(0.0f, kWallProbeHeight, 0.0f);
    float travelled = 0.0f;
    for (int cast = 0; cast < 4; ++cast) {
        Platform::RaycastHit hit;
        if (!Platform::Physics::Raycast(origin, direction, hit, kLaneLength - travelled, SolidMask(),
                                        Platform::QueryTriggerInteraction::Ignore))
            break;
        const float distance = travelled + hit.distance;
        const auto* wall = hit.collider->gameObject().GetComponent<DestructableObj>();
        if (wall && std::find(_broken.begin(), _broken.end(), wall) != _broken.end()) {
            // Rays starting inside a collider do not hit it: the next cast looks beyond the rubble.
            origin = hit.point + direction * 0.01f;
            travelled = distance + 0.01f;
            continue;
        }
        const bool crate = hit.collider->gameObject().layer() != Platform::Layers::NameToLayer("Floor");
        if (crate) {
            Platform::RaycastHit top;
            const glm::vec3 above = from + direction * (distance + 0.1f) + glm::vec3(0.0f, kStepUp, 0.0f);
            if (Platform::Physics::Raycast(above, glm::vec3(0, -1, 0), top, kStepUp, SolidMask(),
                                           Platform::QueryTriggerInteraction::Ignore)) {
                length = std::max(0.0f, distance - 0.5f * _body.size.z);
                stop.kind = Stop::Climb;
                stop.next = {top.point.x, top.point.y, top.point.z};
                break;
            }
        }
        length = std::max(0.0f, distance - 0.5f * _body.size.z);
        stop.kind = Stop::Wall;
        stop.normal = Flat(hit.normal);
        stop.turnedBack = glm::dot(direction, stop.normal) < reverseDot;
        break;
    }
    const glm::vec3 delta = direction * length;
    float first = 2.0f;
    int piece = -1;
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& p = _pieces[i];
        if (p.kind == InteractableType::Redirector &&
            glm::dot(Flat(p.interactable->transform().forward()), direction) > kSameHeading)
            continue;
        if (p.kind == InteractableType::Hammer &&
            std::find(_usedHammers.begin(), _usedHammers.end(), p.interactable) != _usedHammers.end())
            continue;
        Box box;
        if (!TriggerOf(*p.interactable, box)) continue;
        const float t = EntryFraction(box, from, delta, _body);
        // One the walker stands in already is not entered again.
        if (t > 0.0f && t < first) {
            first = t;
            piece = static_cast<int>(i);
        }
    }
    float reach = length;
    if (first <= 1.0f) {
        reach = first * length;
        stop = {};
        stop.kind = Stop::Piece;
        stop.piece = piece;
    }
    // The floor under the walker's footprint along the way: where it ends the walker falls; where its
    // height changes the walker steps down or up and walks on at that height.
    // A kerb lower than the wall probe is walked onto, so the footprint looks that high too.
    const glm::vec3 footprint(0.5f * _body.size.x, 0.5f * (kStepDown + kWallProbeHeight), 0.5f * _body.size.z);
    const glm::vec3 below(0.0f, 0.5f * (kWallProbeHeight - kStepDown), 0.0f);
    const glm::quat facing = Facing(direction);
    for (float s = kFloorProbeStep; s < reach; s += kFloorProbeStep) {
        const glm::vec3 at = from + direction * s;
        const auto supported = [&](float ahead) {
            return Platform::Physics::CheckBox(at + direction * ahead + below, footprint, facing, SolidMask(),
                                               Platform::QueryTriggerInteraction::Ignore);
        };
        // A crack narrower than the walker's stride over it (the edge of a crate in the water and the next
        // floor) is crossed, not fallen into.
        if (!supported(0.0f) && !supported(0.5f * kGapCrossed) && !supported(kGapCrossed)) {
            reach = s;
            stop = {};
            stop.kind = Stop::Edge;
            break;
        }
        Platform::RaycastHit ground;
        if (Platform::Physics::Raycast(at + glm::vec3(0.0f, kWallProbeHeight, 0.0f), glm::vec3(0, -1, 0), ground,
                                       kWallProbeHeight + kStepDown, SolidMask(),
                                       Platform::QueryTriggerInteraction::Ignore) &&
            std::abs(ground.point.y - from.y) > 0.05f) {
            reach = s;
            stop = {};
            stop.kind = Stop::Climb;
            stop.next = {at.x, ground.point.y, at.z};
            break;
        }
    }
    return {from, from + direction * reach, direction, spawner};
}

void WalkerPaths::TraceLane(glm::vec3 from, glm::vec3 direction, int spawner) {
    for (int stretch = 0; stretch < kMaxStretches && glm::length(direction) > 0.0f; ++stretch) {
        Stop stop;
        const Segment segment = Walk(from, direction, spawner, stop);
        _lanes.push_back(segment);
        from = segment.to;
        switch (stop.kind) {
            case Stop::Open:
                return;
            case Stop::Edge: {
                // Walked off the edge: where the drop ends, the lane goes on.
                Flight drop;
                Fly(from, direction * WalkingSpeed(), drop, /*walking=*/true);
                if (drop.end != End::Floor) return;
                from = drop.landing;
                continue;
            }
            case Stop::Climb:
                from = stop.next;
                continue;
            case Stop::Wall:
                if (!stop.turnedBack) return;
                direction = Flat(direction - 2.0f * glm::dot(direction, stop.normal) * stop.normal);
                continue;
            case Stop::Piece:
                break;
        }
        const Piece& piece = _pieces[stop.piece];
        switch (piece.kind) {
            case InteractableType::Redirector:
                from = TurnPoint(from, direction);
                direction = Flat(piece.interactable->transform().forward());
                continue;
            case InteractableType::Jumper:
            case InteractableType::Thrower: {
                Preview preview;
                PreviewOf(*piece.interactable, piece.kind, Entry{true, from, direction}, preview);
                if (preview.flight.end != End::Floor) return;
                from = preview.flight.landing;
                direction = preview.flight.direction;
                continue;
            }
            case InteractableType::Hammer: {
                // The swing breaks the walls within the hammer's reach of the walker, who walks on.
                _usedHammers.push_back(piece.interactable);
                const float reach = GameSettings::Instance() ? GameSettings::Instance()->HammerDistance() : 0.0f;
                const glm::vec3 impact = from + direction * kHammerAhead;
                for (const auto& ref : DestructableCollection::DestructableObjs)
                    if (const DestructableObj* wall = ref.Get();
                        wall && !wall->IsBroken() && glm::distance(wall->transform().position(), impact) <= reach)
                        _broken.push_back(wall);
                continue;
            }
            default:
                return;  // the finish
        }
    }
}

WalkerPaths::Entry WalkerPaths::EntryInto(const AInteractable& piece) const {
    Box box;
    if (!TriggerOf(piece, box)) return {};
    for (const Segment& s : _lanes) {
        const float t = EntryFraction(box, s.from, s.to - s.from, _body);
        if (t <= 1.0f) return {true, s.from + (s.to - s.from) * std::max(0.0f, t), s.direction};
    }
    return {};
}

void WalkerPaths::PreviewOf(const AInteractable& piece, InteractableType kind, const Entry& entry,
                            Preview& out) const {
    out.kind = kind;
    out.entry = entry;
    out.hasFlight = false;
    out.hasOutgoing = false;
    switch (kind) {
        case InteractableType::Jumper: {
            // A jumper sends the walkers on along their own heading: with none coming, it sends nobody.
            if (!entry.found) break;
            const auto& jumper = static_cast<const InteractableJump&>(piece);
            Fly(JumpPointOf(piece, kind), jumper.LaunchVelocity(entry.direction), out.flight);
            out.hasFlight = true;
            break;
        }
        case InteractableType::Thrower: {
            const auto& thrower = static_cast<const InteractableThrower&>(piece);
            Fly(JumpPointOf(piece, kind), thrower.LaunchVelocity(), out.flight);
            out.hasFlight = true;
            break;
        }
        case InteractableType::Redirector: {
            const glm::vec3 from = entry.found ? TurnPoint(entry.point, entry.direction) : piece.transform().position();
            Stop stop;
            out.outgoing = Walk(from, Flat(piece.transform().forward()), 0, stop);
            out.hasOutgoing = true;
            if (stop.kind == Stop::Edge) {
                // The walkers walk off the edge there: where they come down (or drown) is shown too.
                Fly(out.outgoing.to, out.outgoing.direction * WalkingSpeed(), out.flight, /*walking=*/true);
                out.hasFlight = true;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Hypercasual::Template::GameplaySystem
