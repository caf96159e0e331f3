#pragma once

#include "platform/scene/Component.h"

namespace Platform {

/// What an element asks of the layout group that places it. Sizes below 0 are unset: the preferred size
/// then comes from the element's graphic (a text's extent, a sprite's pixels) or a nested group.
/// `flexible` shares out a group's spare room (in proportion); `ignoreLayout` leaves the element where
/// its own rect transform puts it.
class LayoutElement final : public Component {
public:
    PLATFORM_TYPE(LayoutElement)

    void Reflect(Fields& fields) override;

    bool ignoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore) { _ignoreLayout = ignore; }
    float preferredWidth() const { return _preferredWidth; }
    float preferredHeight() const { return _preferredHeight; }
    void SetPreferredWidth(float width) { _preferredWidth = width; }
    void SetPreferredHeight(float height) { _preferredHeight = height; }
    float flexibleWidth() const { return _flexibleWidth; }
    float flexibleHeight() const { return _flexibleHeight; }
    void SetFlexibleWidth(float flexible) { _flexibleWidth = flexible; }
    void SetFlexibleHeight(float flexible) { _flexibleHeight = flexible; }

    float preferred(int axis) const { return axis == 0 ? _preferredWidth : _preferredHeight; }
    float flexible(int axis) const { return axis == 0 ? _flexibleWidth : _flexibleHeight; }

private:
    bool _ignoreLayout = false;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f;
    float _flexibleHeight = -1.0f;
};

}  // namespace Platform
