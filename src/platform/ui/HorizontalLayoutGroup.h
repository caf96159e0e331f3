#pragma once

#include "platform/ui/LayoutGroup.h"

namespace Platform {

/// A `LayoutGroup` that lines its children up in a row, left to right.
class HorizontalLayoutGroup final : public LayoutGroup {
public:
    PLATFORM_TYPE(HorizontalLayoutGroup)
    int mainAxis() const override { return 0; }
};

}  // namespace Platform
