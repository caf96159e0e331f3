#pragma once

#include <vector>

#include "platform/data/Fields.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

class RectTransform;

/// Space kept free inside a layout group's rect.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    void Reflect(Fields& f) { f("left", left)("right", right)("top", top)("bottom", bottom); }
};

/// Places the active children of its object in a row (`HorizontalLayoutGroup`) or a column
/// (`VerticalLayoutGroup`), in child order (a column from the top), `spacing` apart inside `padding`.
/// The block sits in the free room by `childAlignment`, as does each child across the row or column.
///
/// With `childControlWidth`/`Height` the group also sets its children's size on that axis: along the row
/// or column each child gets its preferred size (`LayoutElement`, else its text's or sprite's size, else
/// a nested group's), across it the whole room when `childForceExpand` is on for that axis, else its
/// preferred size. Without control a child keeps its size. `childForceExpand` along the row or column
/// shares the spare room out among the children (slots, when they keep their size). The group drives
/// its children's rect transforms: their anchors become its top-left corner, their size and position
/// are written on every layout pass. Children with `LayoutElement.ignoreLayout` are left alone.
class LayoutGroup : public Component {
public:
    /// What a reference to any layout group is called in errors.
    static constexpr std::string_view StaticTypeName() { return "LayoutGroup"; }

    void Reflect(Fields& fields) override;

    const RectOffset& padding() const { return _padding; }
    void SetPadding(const RectOffset& padding) { _padding = padding; }
    float spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    TextAnchor childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { _childAlignment = alignment; }
    bool childControlWidth() const { return _childControlWidth; }
    bool childControlHeight() const { return _childControlHeight; }
    void SetChildControlWidth(bool control) { _childControlWidth = control; }
    void SetChildControlHeight(bool control) { _childControlHeight = control; }
    bool childForceExpandWidth() const { return _childForceExpandWidth; }
    bool childForceExpandHeight() const { return _childForceExpandHeight; }
    void SetChildForceExpandWidth(bool expand) { _childForceExpandWidth = expand; }
    void SetChildForceExpandHeight(bool expand) { _childForceExpandHeight = expand; }

    /// The axis children are lined up along: 0 a row, 1 a column.
    virtual int mainAxis() const = 0;

    /// Positions (and with control, sizes) the children for the group's laid-out `rect`.
    void Arrange(const Rect& rect);
    /// The size the group would like on an axis: padding plus its children's sizes and spacing.
    float PreferredSize(int axis);

    /// The preferred size of any element: its `LayoutElement`, else its layout group, else its graphic's.
    static float PreferredSizeOf(RectTransform& element, int axis);

protected:
    LayoutGroup() = default;

private:
    std::vector<RectTransform*> LaidOutChildren() const;
    bool Controls(int axis) const { return axis == 0 ? _childControlWidth : _childControlHeight; }
    bool ForceExpands(int axis) const { return axis == 0 ? _childForceExpandWidth : _childForceExpandHeight; }
    float ChildSize(RectTransform& child, int axis, const Rect& parentRect) const;

    RectOffset _padding;
    float _spacing = 0.0f;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    bool _childControlWidth = false;
    bool _childControlHeight = false;
    bool _childForceExpandWidth = false;
    bool _childForceExpandHeight = false;
};

}  // namespace Platform
