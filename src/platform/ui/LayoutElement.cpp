/*
 * Names the layout overrides for reflection; sizes and flexible shares default to -1, which layout
 * groups read as unset.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/data/Reflect.h"

namespace Platform {

void LayoutElement::Reflect(Fields& f) {
    f("ignoreLayout", _ignoreLayout)("preferredWidth", _preferredWidth)("preferredHeight", _preferredHeight)(
        "flexibleWidth", _flexibleWidth)("flexibleHeight", _flexibleHeight);
}

}  // namespace Platform
