/*
 * Shows where walkers will go from the piece being placed or selected, as a row of dots and a
 * marker where a flight ends. LateUpdate picks the piece each frame and stops early when neither
 * it nor the plan has changed; otherwise Show computes the path and Draw lays it out. The dots are
 * a fixed pool made in Start and reused from index 0, with the number in use remembered so that
 * leftovers can be hidden. Plan changes just set a flag, so several in one frame cost one rebuild
 * of the lanes.
 */
#include "level_run/PlacementPreview.h"

#include <algorithm>
#include <string>

#include "interactables/AInteractable.h"
#include "interactables/AInteractableBlueprint.h"
#include "interactables/GameSettings.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/GameLevel.h"
#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

bool HasPreview(InteractableType kind) {
    return kind == InteractableType::Jumper || kind == InteractableType::Thrower ||
           kind == InteractableType::Redirector;
}

void SetShown(Platform::GameObject* go, bool shown) {
    // Acts on a real change alone, so calling it every time with the same state costs no
    // activation.
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

void PlacementPreview::Start() {
    // The copies of the ghosts' interactables sit under an inactive holder: read, never woken or drawn.
    Platform::GameObject* holder = Platform::GameObject::Create("PreviewSpecimens", &transform());
    // Must come before any specimen is made under the holder, because being under an inactive
    // parent is what keeps the copies asleep.
    holder->SetActive(false);
    _specimenHolder = holder;
    _dots.clear();
    if (const Platform::MeshRenderer* proto = dot.Get()) {
        // The authored dot serves as a pattern: it is hidden and its look copied to the pool.
        // Without one the pool stays empty and Draw places no dots, though the markers still work.
        SetShown(&proto->gameObject(), false);
        for (int i = 0; i < kMaxDots; ++i) {
            Platform::GameObject* go = Platform::GameObject::Create("PreviewDot", &transform());
            auto* r = go->AddComponent<Platform::MeshRenderer>();
            r->mesh = proto->mesh;
            r->size = proto->size;
            r->radius = proto->radius;
            r->material = proto->material;
            r->color = proto->color;
            r->castShadows = proto->castShadows;
            go->SetActive(false);
            _dots.emplace_back(r);
        }
    }
    SetShown(landing.Get(), false);
    SetShown(water.Get(), false);
}

AInteractable* PlacementPreview::Specimen(InteractableType kind) {
    // One specimen per kind, made on first use and then kept; the kind's enum value is the index.
    // If the copy has been destroyed the reference reads null and a new one is made.
    auto& slot = _specimens[static_cast<std::size_t>(kind)];
    if (AInteractable* a = slot.Get()) return a;
    const GameSettings* settings = GameSettings::Instance();
    const InteractableData* data = settings ? settings->Interactables().Find(kind) : nullptr;
    Platform::GameObject* holder = _specimenHolder.Get();
    if (!data || !data->Interactable() || !holder) return nullptr;
    Platform::GameObject* made = Platform::Instantiate(*data->Interactable(), &holder->transform());
    slot = made ? made->GetComponent<AInteractable>() : nullptr;
    return slot.Get();
}

void PlacementPreview::LateUpdate() {
    GameLevel* level = GameLevel::Instance();
    InteractablePlacer* placer = level ? level->Placer() : nullptr;
    if (!placer || level->IsRunStarted()) {
        Hide();
        return;
    }
    // Subscribes again when the placer is a different object, and marks the plan as changed
    // because lanes built for the earlier one no longer apply.
    if (_subscribedPlacer.Get() != placer) {
        _subscribedPlacer = placer;
        _planSubscription = placer->PlanChanged.Subscribe([this] { _planChanged = true; });
        _planChanged = true;
    }

    AInteractable* target = nullptr;
    const AInteractable* skip = nullptr;
    Platform::Component* key = nullptr;
    InteractableType kind = InteractableType::None;
    if (placer->IsPlacing()) {
        kind = placer->CurrentInteractable();
        AInteractableBlueprint* ghost = placer->CurrentBlueprint();
        // The ghost is a blueprint, not the interactable itself, so the path is worked out from a
        // specimen moved to the ghost's pose.
        if (ghost && HasPreview(kind) && (target = Specimen(kind))) {
            // The key is the ghost and not the specimen: the specimen is shared by every placement
            // of its kind, so it could not tell a new placement from the last.
            key = ghost;
            // Posed as the piece will stand: a jumper keeps the facing it is made with.
            if (kind == InteractableType::Jumper)
                target->transform().SetPosition(ghost->transform().position());
            else
                target->transform().SetPositionAndRotation(ghost->transform().position(),
                                                           ghost->transform().rotation());
        }
    } else if (AInteractable* selected = placer->SelectedPlaced()) {
        kind = WalkerPaths::KindOf(*selected);
        if (HasPreview(kind)) {
            target = selected;
            // The selected piece is already part of the level, so it is passed as the one to leave
            // out when the lanes are built.
            skip = selected;
            key = selected;
        }
    }
    if (!target) {
        Hide();
        return;
    }
    // A new piece or a changed plan needs new lanes. Dragging the same piece just changes its
    // pose, which reuses the lanes and recomputes the preview.
    const bool rebuild = _planChanged || _lastTarget.Get() != key;
    const glm::vec3 position = target->transform().position();
    const glm::quat rotation = target->transform().rotation();
    if (!rebuild && _showing && position == _lastPosition && rotation == _lastRotation) return;
    _lastTarget = key;
    _lastPosition = position;
    _lastRotation = rotation;
    Show(*target, kind, skip, rebuild);
}

void PlacementPreview::Show(const AInteractable& target, InteractableType kind, const AInteractable* skip,
                            bool rebuildLanes) {
    if (rebuildLanes) {
        if (const GameLevel* level = GameLevel::Instance()) _paths.Build(*level, skip);
        // Cleared here and not in Hide, so a change that arrives while nothing is shown is kept
        // for the next preview.
        _planChanged = false;
    }
    _paths.PreviewOf(target, kind, _paths.EntryInto(target), _preview);
    _showing = true;
    Draw();
}

void PlacementPreview::Hide() {
    if (!_showing && _dotsShown == 0) return;
    _showing = false;
    _preview = {};
    // Forgetting the key forces a rebuild the next time anything is shown, even for the same
    // piece.
    _lastTarget = nullptr;
    for (int i = 0; i < _dotsShown; ++i)
        if (Platform::MeshRenderer* r = _dots[i].Get()) SetShown(&r->gameObject(), false);
    _dotsShown = 0;
    SetShown(landing.Get(), false);
    SetShown(water.Get(), false);
}

void PlacementPreview::PlaceDot(int index, const glm::vec3& at) {
    Platform::MeshRenderer* r = _dots[index].Get();
    if (!r) return;
    r->transform().SetPosition(at + glm::vec3(0.0f, lift, 0.0f));
    SetShown(&r->gameObject(), true);
}

void PlacementPreview::Draw() {
    const int capacity = static_cast<int>(_dots.size());
    int n = 0;
    bool onFloor = false;
    bool inWater = false;
    if (_preview.hasOutgoing) {
        const WalkerPaths::Segment& s = _preview.outgoing;
        const float length = glm::length(s.to - s.from);
        // The first dot sits half a spacing in, so a lane two spacings long gets dots at 0.5 and
        // 1.5 spacings and none on either end.
        for (float d = 0.5f * kLaneDotSpacing; d < length && n < capacity; d += kLaneDotSpacing)
            PlaceDot(n++, s.from + s.direction * d);
    }
    if (_preview.hasFlight) {
        const WalkerPaths::Flight& f = _preview.flight;
        // Spaced along the path, the launch point (inside the piece) and the landing (its marker) left out.
        float length = 0.0f;
        for (int i = 1; i < f.count; ++i) length += glm::distance(f.points[i - 1], f.points[i]);
        // Long flights are stretched to fit the dot limit: if the limit were 9, a path 20 long
        // would be spaced at least 2 apart.
        const float spacing = std::max(kFlightDotSpacing, length / static_cast<float>(kMaxFlightDots + 1));
        float along = 0.0f;
        float next = spacing;
        for (int i = 1; i < f.count - 1 && n < capacity; ++i) {
            along += glm::distance(f.points[i - 1], f.points[i]);
            // Dots go on sampled points, at the first one past the wanted distance. Points within
            // half a spacing of the end are dropped to keep clear of the marker: with spacing 1
            // and length 5.2, a point at 4.8 is skipped.
            if (along < next || length - along < 0.5f * spacing) continue;
            PlaceDot(n++, f.points[i]);
            // Measured from the dot just placed, so an overshoot never brings the next one closer
            // than a full spacing.
            next = along + spacing;
        }
        onFloor = f.end == WalkerPaths::End::Floor;
        inWater = f.end == WalkerPaths::End::Water;
        // Any other kind of ending leaves both flags false, and both markers are then hidden
        // below.
        if (Platform::GameObject* marker = onFloor ? landing.Get() : inWater ? water.Get() : nullptr)
            marker->transform().SetPosition(f.landing);
    }
    // Hides what the last drawing used beyond this one: after 12 dots, a drawing of 9 hides
    // indexes 9 to 11.
    for (int i = n; i < _dotsShown; ++i)
        if (Platform::MeshRenderer* r = _dots[i].Get()) SetShown(&r->gameObject(), false);
    _dotsShown = n;
    SetShown(landing.Get(), onFloor);
    SetShown(water.Get(), inWater);
}

void PlacementPreview::Reflect(Platform::Fields& f) {
    f("dot", dot)("landing", landing)("water", water)("lift", lift);
}

}  // namespace Hypercasual::Template::GameplaySystem
