/*
 * Drops the listeners of both swing events when the component is destroyed.
 */
#include "level_run/CharacterAnimatorCallbacksReciever.h"

namespace Hypercasual::Template::GameplaySystem {

void CharacterAnimatorCallbacksReciever::OnDestroy() {
    HammerDownHitEvent.Clear();
    HammerDownEndEvent.Clear();
}

}  // namespace Hypercasual::Template::GameplaySystem
