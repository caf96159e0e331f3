/*
 * Shows the levels as a grid of cards, built once and refreshed on each opening, and scrolls it by
 * finger. Open builds, refreshes, shows and lays out the map before it scrolls, as the scroll sums
 * need the viewport's height. Drag, glide and resize all change _scroll through SetScrollOffset,
 * which clamps it and has Place move the grid and switch the cards on or off. Update refits a
 * changed viewport first, then follows the finger, then glides on the _velocity the drag left
 * behind.
 */
#include "ui/UIScreenMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "platform/input/Touch.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Motion.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"
#include "ui/UIMapLevel.h"
#include "ui/UIOutside.h"

namespace Hypercasual::Template::UI {

using GameplaySystem::Gameplay;

namespace {

constexpr float kPadding = 20.0f;  // above the first row and below the last, so a pressed card's shrink shows

}  // namespace

void UIScreenMap::Reflect(Platform::Fields& f) {
    UIScreen::Reflect(f);
    f("viewport", viewport)("content", content)("cardPrefab", cardPrefab)("totalText", totalText)(
        "columns", columns)("cardSize", cardSize)("spacing", spacing)("dragSlop", dragSlop)("flingDamping",
                                                                                               flingDamping);
}

// Hands out the pointers as the references give them, without a null check like the one Refresh
// makes.
std::vector<UIMapLevel*> UIScreenMap::Cards() const {
    std::vector<UIMapLevel*> out;
    for (const auto& card : _cards) out.push_back(card.Get());
    return out;
}

void UIScreenMap::Build() {
    Platform::Template* prefab = cardPrefab.Get();
    Platform::RectTransform* parent = content.Get();
    // Cards already there end the call, so Open can call this each time without doubling the cards
    // and their click subscriptions.
    if (!prefab || !parent || !_cards.empty()) return;
    const int count = static_cast<int>(GameplaySystem::GameplaySettings::Required().Levels().size());
    // At least one column, since the row and column sums below divide by it; Open and MaxScroll
    // apply the same floor.
    const int cols = std::max(1, columns);
    const float rowWidth = cols * cardSize.x + (cols - 1) * spacing.x;
    for (int i = 0; i < count; ++i) {
        auto* card = Platform::Instantiate<UIMapLevel>(*prefab, &parent->gameObject().transform());
        if (!card) continue;
        // Named by the level's number, so a script taps "MapLevel1".
        card->gameObject().SetName("MapLevel" + std::to_string(i + 1));
        if (auto* rect = card->GetComponent<Platform::RectTransform>()) {
            // Anchor and pivot sit at the top centre, so x counts from the grid's middle and y
            // runs negative downwards. Place relies on this when it negates y to get a card's
            // distance from the top.
            rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            rect->SetPivot({0.5f, 1.0f});
            rect->SetSizeDelta(cardSize);
            const int row = i / cols;
            const int col = i % cols;
            // With 4 columns of 200 and gaps of 40 a row is 920 wide. Card 5 falls in row 1,
            // column 1: x is -460 + 100 + 240 = -120, and y is -20 - 280 = -300.
            rect->SetAnchoredPosition({-rowWidth / 2 + cardSize.x / 2 + col * (cardSize.x + spacing.x),
                                       -kPadding - row * (cardSize.y + spacing.y)});
        }
        if (Platform::Button* button = card->GetButton())
            _clicks.push_back(button->Clicked.Subscribe([this, i] { Pick(i); }));
        _cards.emplace_back(card);
    }
}

void UIScreenMap::Refresh() {
    Gameplay* session = Gameplay::Instance();
    // Without a session or a progression the cards and the total keep what they last showed.
    if (!session || !session->HasProgression()) return;
    const auto& best = session->Progression().BestStars();
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        UIMapLevel* card = _cards[i].Get();
        if (!card) continue;
        const int index = static_cast<int>(i);
        // The selected level is tested first: it may be open as well, and would then show as won.
        const UIMapLevel::State state = index == session->SelectedLevelIndex() ? UIMapLevel::State::Next
                                        : session->IsLevelOpen(index)          ? UIMapLevel::State::Won
                                                                               : UIMapLevel::State::Locked;
        card->Init(index + 1, best.Of(index), state);
    }
    if (auto* text = totalText.Get()) text->SetText(std::to_string(session->Progression().Money()));
}

void UIScreenMap::Open() {
    UISound("uiClick");
    Build();
    Refresh();
    Show();
    // The layout has to run before the viewport's height is read below.
    Platform::Engine::Current().System<Platform::UiSystem>().UpdateLayout();
    // The next level in view, in the middle of the grid where the rows allow.
    if (Gameplay* session = Gameplay::Instance()) {
        const int row = session->SelectedLevelIndex() / std::max(1, columns);
        const float top = kPadding + row * (cardSize.y + spacing.y);
        const float height = viewport ? viewport->rect().height : 0.0f;
        // Level index 9 in 4 columns is row 2, so top is 580. In a view 1000 high the offset is
        // 580 - 380 = 200, which centres the card; row 0 gives -360, which the clamp turns into 0.
        SetScrollOffset(top - (height - cardSize.y) / 2);
    }
    // A finger or glide left from the last time the map was up would otherwise move the grid away
    // from the place just set.
    _finger.reset();
    _dragging = false;
    _velocity = 0.0f;
}

void UIScreenMap::Close() {
    UISound("uiClick");
    Hide();
}

void UIScreenMap::Pick(int listedIndex) {
    UISound("uiClick");
    Gameplay* session = Gameplay::Instance();
    // A press on a locked card ends here, with the click sound as its only effect.
    if (!session || !session->IsLevelOpen(listedIndex)) return;
    // The start screen under the map already waits on this very level.
    const GameplaySystem::Level* current = session->CurrentLevel();
    if (current && current->LevelState() == GameplaySystem::LevelState::PreStarted &&
        session->PlayedListedIndex() == listedIndex) {
        Hide();
        return;
    }
    session->PlayLevel(listedIndex);
}

float UIScreenMap::MaxScroll() {
    const int cols = std::max(1, columns);
    // Rounds up, so a part-filled last row counts: 9 cards in 4 columns make 3 rows. They are 40 +
    // 720 + 80 = 840 high, and a view of 600 leaves 240 to scroll.
    const int rows = (static_cast<int>(_cards.size()) + cols - 1) / cols;
    const float height = rows > 0 ? 2 * kPadding + rows * cardSize.y + (rows - 1) * spacing.y : 0.0f;
    const float view = viewport ? viewport->rect().height : 0.0f;
    return std::max(0.0f, height - view);
}

void UIScreenMap::SetScrollOffset(float offset) {
    _scroll = std::clamp(offset, 0.0f, MaxScroll());
    Place();
}

void UIScreenMap::Place() {
    Platform::RectTransform* grid = content.Get();
    if (!grid || !viewport) return;
    grid->SetAnchoredPosition({0.0f, _scroll});
    const float view = viewport->rect().height;
    // Update compares the viewport's height with this and refits when they differ.
    _placedFor = view;
    bool shownChanged = false;
    for (auto& ref : _cards) {
        UIMapLevel* card = ref.Get();
        if (!card) continue;
        auto* rect = card->GetComponent<Platform::RectTransform>();
        // The card's top and bottom below the viewport's top edge.
        const float top = -rect->anchoredPosition().y - _scroll;
        // The half unit at both edges absorbs rounding. At scroll 20 the first row's top is 0 and
        // it shows; at 21 it is -1 and the row goes.
        const bool whole = top >= -0.5f && top + cardSize.y <= view + 0.5f;
        if (card->gameObject().activeSelf() == whole) continue;
        card->gameObject().SetActive(whole);
        shownChanged = true;
    }
    // A card that comes back is laid out at once, not where it last stood.
    if (shownChanged) Platform::Engine::Current().System<Platform::UiSystem>().UpdateLayout();
}

float UIScreenMap::UnitsPerPixel() {
    Platform::RectTransform* rect = viewport.Get();
    if (!rect) return 1.0f;
    const auto corners = rect->GetWorldCorners();
    const float pixels = std::abs(corners[1].y - corners[0].y);
    // A viewport 1000 units high that covers 500 pixels gives 2 units a pixel; one with no height
    // on screen gives 1 instead of a division by zero.
    return pixels > 0.0f ? rect->rect().height / pixels : 1.0f;
}

void UIScreenMap::FollowFinger() {
    Platform::RectTransform* rect = viewport.Get();
    if (!rect) return;
    for (const Platform::Finger& f : Platform::Touch::GetFingers()) {
        // One finger is followed at a time, and only if it went down inside the viewport; a finger
        // that slides in from outside is never taken up.
        if (f.down && !_finger) {
            const auto corners = rect->GetWorldCorners();
            const glm::vec2 p = f.screenPosition;
            if (p.x >= corners[0].x && p.x <= corners[2].x && p.y >= corners[0].y && p.y <= corners[2].y) {
                _finger = f.id;
                _fingerStartY = p.y;
                _scrollAtStart = _scroll;
                _dragging = false;
                _velocity = 0.0f;
            }
            continue;
        }
        if (!_finger || f.id != *_finger || f.down) continue;
        // Measured from the press, not summed frame by frame, so a finger that overshoots an end
        // and comes back finds the same row under it.
        const float moved = (f.screenPosition.y - _fingerStartY) * UnitsPerPixel();
        if (!_dragging && std::abs(moved) > dragSlop) {
            _dragging = true;
            // The press under the finger became a drag: it picks nothing.
            for (auto& card : _cards) {
                if (!card) continue;
                if (Platform::Button* button = card->GetButton(); button && button->IsPressed()) button->OnPointerCancel();
            }
        }
        // A finger moving up pulls the lower rows into view.
        if (_dragging) {
            SetScrollOffset(_scrollAtStart + moved);
            const float dt = Platform::Time::UnscaledDeltaTime();
            // Half the old speed and half this frame's, so one jerky frame does not decide the
            // fling. From rest, 10 pixels at 2 units each in 0.02 s is 1000 a second and leaves
            // 500.
            if (dt > 0.0f) _velocity = 0.5f * _velocity + 0.5f * f.screenDelta.y * UnitsPerPixel() / dt;
        }
        if (f.up && !_dragging) _velocity = 0.0f;
        // The lift forgets the finger but keeps a drag's _velocity, which Glide takes over.
        if (f.up) {
            _finger.reset();
            _dragging = false;
        }
    }
    // A finger the source dropped without a lift ends its drag too.
    if (_finger) {
        const auto fingers = Platform::Touch::GetFingers();
        if (std::none_of(fingers.begin(), fingers.end(), [&](const Platform::Finger& f) { return f.id == *_finger; })) {
            _finger.reset();
            _dragging = false;
        }
    }
}

void UIScreenMap::Refit() {
    // The same offset again, but clamped to the new MaxScroll: a taller viewport leaves less to
    // scroll.
    SetScrollOffset(_scroll);
}

void UIScreenMap::Glide() {
    if (_finger || _velocity == 0.0f) return;
    const float dt = Platform::Time::UnscaledDeltaTime();
    const float before = _scroll;
    SetScrollOffset(_scroll + _velocity * dt);
    // The decay depends on time, not on the number of frames: at a damping of 5, a speed of 1000
    // is about 368 after 0.2 s however many frames that took.
    _velocity *= std::exp(-flingDamping * dt);
    // At an end, or slow enough to read as still.
    if (_scroll == before || std::abs(_velocity) < 40.0f) _velocity = 0.0f;
    Platform::Motion::Report();
}

void UIScreenMap::Update() {
    // Runs even while the map is hiding; the finger and the glide do not.
    if (viewport && viewport->rect().height != _placedFor) Refit();
    if (IsHiding()) return;
    FollowFinger();
    Glide();
}

}  // namespace Hypercasual::Template::UI
