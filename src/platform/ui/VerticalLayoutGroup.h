#pragma once

#include "platform/ui/LayoutGroup.h"

namespace Platform {

/// A `LayoutGroup` that stacks its children in a column, top to bottom.
class VerticalLayoutGroup final : public LayoutGroup {
public:
    PLATFORM_TYPE(VerticalLayoutGroup)
    int mainAxis() const override { return 1; }
};

}  // namespace Platform
