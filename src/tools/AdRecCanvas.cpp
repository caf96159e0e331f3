/*
 * Exposes the image reference to reflection under the name "cursorImage".
 */
#include "tools/AdRecCanvas.h"

#include "platform/data/Reflect.h"

namespace Hypercasual::Template::AdRec {

void AdRecCanvas::Reflect(Platform::Fields& f) {
    f("cursorImage", cursorImage);
}

}  // namespace Hypercasual::Template::AdRec
