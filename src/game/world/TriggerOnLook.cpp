#include "game/world/TriggerOnLook.h"

namespace Dusklore {

void TriggerOnLook::OnBecameVisible() {
    // Switched off once fired; a switched-off trigger ignores any later visibility.
    if (!IsEnabled()) return;
    action.Invoke();
    SetEnabled(false);
}

}  // namespace Dusklore
