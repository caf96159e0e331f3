/*
 * Measures and places the children of a row or column. PreferredSize adds up what the children
 * want, and Arrange writes their rect transforms; both take their children from LaidOutChildren
 * and use PreferredFor, which calls back into PreferredSize for nested groups. Arrange settles the
 * sizes on both axes before it moves anything, and works in main and cross axes so that one path
 * serves rows and columns.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {
// How far into the free room the alignment puts things: 0 at the start of an axis (left, or top for
// the y axis, which groups fill from the top), 1 at its end.
float AlignStart(TextAnchor alignment, int axis) {
    const glm::vec2 f = AnchorFraction(alignment);
    return axis == 0 ? f.x : 1.0f - f.y;
}

float Flexible(RectTransform& element, int axis) {
    const LayoutElement* e = element.GetComponent<LayoutElement>();
    // Unset (negative) and disabled both count as 0, so they cannot reduce the total that the
    // spare room is divided by.
    return e && e->enabled() && e->flexible(axis) >= 0.0f ? e->flexible(axis) : 0.0f;
}

float PreferredFor(RectTransform& element, int axis, float width);
}  // namespace

void LayoutGroup::Reflect(Fields& f) {
    f("padding", _padding)("spacing", _spacing)("childAlignment", _childAlignment)(
        "childControlWidth", _childControlWidth)("childControlHeight", _childControlHeight)(
        "childForceExpandWidth", _childForceExpandWidth)("childForceExpandHeight", _childForceExpandHeight);
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        RectTransform* rt = go.GetComponent<RectTransform>();
        if (!rt) continue;
        const LayoutElement* e = go.GetComponent<LayoutElement>();
        // A disabled LayoutElement has no say, so its child is laid out like any other.
        if (e && e->enabled() && e->ignoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::ChildSize(RectTransform& child, int axis, const Rect& parentRect) const {
    // Anchors 0 to 1 in a parent 300 wide with a size delta of -20 give 280.
    const float span = (child.anchorMax()[axis] - child.anchorMin()[axis]) * parentRect.size()[axis];
    return span + child.sizeDelta()[axis];
}

namespace {
// The first enabled source wins: the LayoutElement, then a nested group, then the largest of the
// graphics. A preferred size of 0 counts as set; only a negative one falls through.
float PreferredFor(RectTransform& element, int axis, float width) {
    if (const LayoutElement* e = element.GetComponent<LayoutElement>();
        e && e->enabled() && e->preferred(axis) >= 0.0f)
        return e->preferred(axis);
    if (LayoutGroup* group = element.GetComponent<LayoutGroup>(); group && group->enabled())
        return group->PreferredSize(axis);
    float best = 0.0f;
    for (Graphic* g : element.gameObject().GetComponents<Graphic>()) {
        if (g->enabled()) best = std::max(best, g->PreferredSize(axis, width));
    }
    return best;
}
}  // namespace

float LayoutGroup::PreferredSizeOf(RectTransform& element, int axis) {
    return PreferredFor(element, axis, -1.0f);
}

float LayoutGroup::PreferredSize(int axis) {
    const std::vector<RectTransform*> children = LaidOutChildren();
    const float pad = axis == 0 ? _padding.left + _padding.right : _padding.top + _padding.bottom;
    float total = 0.0f;
    for (RectTransform* child : children) {
        // No parent rect is known here, so an uncontrolled child counts with its size delta alone.
        // Once Arrange has closed its anchors, that is its full size.
        const float size = Controls(axis) ? PreferredFor(*child, axis, -1.0f) : child->sizeDelta()[axis];
        // Sizes add up along the main axis, while the largest one decides across it. A row of 50
        // and 80 with spacing 10 and padding 5 on both sides wants 150.
        total = axis == mainAxis() ? total + size : std::max(total, size);
    }
    if (axis == mainAxis() && children.size() > 1)
        total += _spacing * static_cast<float>(children.size() - 1);
    return pad + total;
}

void LayoutGroup::Arrange(const Rect& rect) {
    const std::vector<RectTransform*> children = LaidOutChildren();
    // Also keeps the unsigned size() - 1 below from wrapping around.
    if (children.empty()) return;
    const int main = mainAxis();
    const int cross = 1 - main;
    const glm::vec2 room{rect.width - _padding.left - _padding.right,
                         rect.height - _padding.top - _padding.bottom};

    struct Item {
        glm::vec2 size{0.0f};
        float slot = 0.0f;  // room along the main axis
    };
    std::vector<Item> items(children.size());
    // Widths first: a wrapping text's preferred height depends on the width it gets.
    for (int axis = 0; axis < 2; ++axis) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            RectTransform& child = *children[i];
            const float base = Controls(axis) ? PreferredFor(child, axis, axis == 1 ? items[i].size.x : -1.0f)
                                              : ChildSize(child, axis, rect);
            // Across the main axis nothing is shared, so any flexible value above 0 takes the
            // whole room, whatever its amount.
            if (axis == cross && Controls(axis) && (ForceExpands(axis) || Flexible(child, axis) > 0.0f)) {
                items[i].size[axis] = room[axis];
            } else {
                items[i].size[axis] = base;
            }
        }
        // In a row this sharing runs in the first pass, so heights are then measured with widths
        // that already include the spare room.
        if (axis != main) continue;
        float total = _spacing * static_cast<float>(children.size() - 1);
        float flexTotal = 0.0f;
        std::vector<float> flex(children.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            total += items[i].size[main];
            flex[i] = Flexible(*children[i], main);
            // Forced expansion gives each child a weight of at least 1; a larger flexible value
            // still gets more.
            if (ForceExpands(main)) flex[i] = std::max(flex[i], 1.0f);
            flexTotal += flex[i];
        }
        const float spare = room[main] - total;
        for (std::size_t i = 0; i < children.size(); ++i) {
            items[i].slot = items[i].size[main];
            // Sizes 50 and 100 with spacing 10 in a room of 300 leave 140; weights 1 and 3 add 35
            // and 105, making slots of 85 and 205. When room is short nothing shrinks and the
            // children overflow.
            if (spare > 0.0f && flexTotal > 0.0f) items[i].slot += spare * flex[i] / flexTotal;
            // An uncontrolled child keeps its size, and only the slot around it grows.
            if (Controls(main)) items[i].size[main] = items[i].slot;
        }
    }

    float used = _spacing * static_cast<float>(children.size() - 1);
    for (const Item& item : items) used += item.slot;
    // Children that overflow start at the leading edge whatever the alignment. If the slots took
    // up the spare room, nothing is left to shift here.
    float cursor = std::max(room[main] - used, 0.0f) * AlignStart(_childAlignment, main);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const Item& item = items[i];
        glm::vec2 offset;  // from the padded room's top-left corner, y down
        // Aligns the child within its slot: a child of 50 in a slot of 85, centred, moves by 17.5.
        offset[main] = cursor + (item.slot - item.size[main]) * AlignStart(_childAlignment, main);
        offset[cross] = (room[cross] - item.size[cross]) * AlignStart(_childAlignment, cross);
        cursor += item.slot + _spacing;
        const glm::vec2 pivot = child.pivot();
        // Written only after every size has been read, because ChildSize depends on the old
        // anchors. With both anchors on one point the size delta is the whole size, so the next
        // pass reads the same size back for an uncontrolled child.
        child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        child.SetSizeDelta(item.size);
        // The position is that of the pivot, with y up from the top-left corner, hence the minus.
        // Top padding 10, offset 20 and height 40 with a pivot of 0.5 give -50.
        child.SetAnchoredPosition({_padding.left + offset.x + item.size.x * pivot.x,
                                   -(_padding.top + offset.y + item.size.y * (1.0f - pivot.y))});
    }
}

}  // namespace Platform
