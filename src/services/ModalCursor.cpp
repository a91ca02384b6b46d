/*
 * Unlocks a locked cursor while a modal screen is up, and relocks it afterwards only if it did the
 * unlocking.
 */
#include "services/ModalCursor.h"

#include "platform/input/Input.h"

namespace Services {

void ModalCursor::Follow(bool modalUp) {
    if (modalUp) {
        if (Engine::Input::CursorLocked()) {
            Engine::Input::SetCursorLock(false);
            freed_ = true;
        }
    } else if (freed_) {
        Engine::Input::SetCursorLock(true);
        freed_ = false;
    }
}

}  // namespace Services
