#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Event.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIScreen.h"

namespace Platform {
class Template;
}

namespace Hypercasual::Template::UI {

class UIMapLevel;

/// The level map, over whichever screen opened it (start or complete): every authored level in a grid,
/// those won with their best stars, the next one open, the rest locked. A finger drags the grid up and
/// down; a press that became a drag picks nothing. Picking an open level plays it (see
/// `Gameplay::PlayLevel`); picking the level the start screen under the map already shows just closes the
/// map. Only whole cards are shown, so a card is never half under the title or the back button.
class UIScreenMap final : public UIScreen {
public:
    PLATFORM_TYPE(UIScreenMap)

    /// Fills the grid from the progression and the best stars, scrolls the next level into view and
    /// shows the map.
    void Open();
    /// Hides the map; the screen under it is as it was.
    void Close();
    /// Plays the open level at this listed index (a card's press).
    void Pick(int listedIndex);

    /// Reference units the grid is scrolled down by (0: the first row at the top).
    float ScrollOffset() const { return _scroll; }
    void SetScrollOffset(float offset);
    /// The most the grid scrolls: how far its rows reach below the viewport.
    float MaxScroll();
    /// Places the cards for the viewport's size now; every frame does it once the size changed (a turn of
    /// the phone, a resized window).
    void Refit();
    /// The cards, in level order.
    std::vector<UIMapLevel*> Cards() const;

    void Reflect(Platform::Fields& fields) override;

protected:
    void Update() override;

private:
    void Build();
    void Refresh();
    /// Places the grid at the scroll offset and shows the cards wholly inside the viewport.
    void Place();
    void FollowFinger();
    void Glide();
    /// Reference units a screen pixel is worth here.
    float UnitsPerPixel();

    Platform::Ref<Platform::RectTransform> viewport;
    Platform::Ref<Platform::RectTransform> content;
    Platform::Ref<Platform::Template> cardPrefab;
    Platform::Ref<Platform::Text> totalText;
    int columns = 4;
    glm::vec2 cardSize{200.0f, 240.0f};
    glm::vec2 spacing{40.0f, 40.0f};
    /// How far a finger moves (reference units) before its press becomes a drag.
    float dragSlop = 30.0f;
    /// How quickly a flung grid slows down (per second); a drag let go while moving glides on.
    float flingDamping = 5.0f;

    std::vector<Platform::Ref<UIMapLevel>> _cards;
    std::vector<Platform::Subscription> _clicks;
    float _scroll = 0.0f;
    /// The viewport height the cards were last placed for.
    float _placedFor = -1.0f;
    std::optional<int> _finger;
    float _fingerStartY = 0.0f;
    float _scrollAtStart = 0.0f;
    bool _dragging = false;
    /// Reference units a second the grid glides on at after a fling.
    float _velocity = 0.0f;
};

}  // namespace Hypercasual::Template::UI
