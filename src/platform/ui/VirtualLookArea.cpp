/*
 * Passes each non-zero drag on as look, scaled by sensitivity.
 */
#include "platform/ui/VirtualLookArea.h"

#include "platform/input/Input.h"

namespace Engine {

void VirtualLookArea::OnPointerDrag(const PointerEventData& e) {
    if (e.delta.x != 0 || e.delta.y != 0) Input::AddVirtualLook(e.delta * sensitivity);
}

}  // namespace Engine
