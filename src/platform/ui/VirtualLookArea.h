#pragma once
// The on-screen look area: while a pointer that was pressed inside it drags, each movement
// is handed to the input layer as look, in screen pixels times `sensitivity` (it reads as
// "Mouse X" / "Mouse Y" from the next frame). Several fingers may drag it at once; each adds
// its own motion.

#include "platform/core/Component.h"
#include "platform/ui/PointerTarget.h"

namespace Engine {

class VirtualLookArea final : public Component, public PointerTarget {
public:
    float sensitivity = 1;
    bool interactable = true;

    bool AcceptsPointer() const override { return interactable; }
    bool PassesDragToScroll() const override { return false; }
    void OnPointerDrag(const PointerEventData& e) override;
};

}  // namespace Engine
