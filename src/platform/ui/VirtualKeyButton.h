#pragma once
// An on-screen button that stands for a key of the input layer: the key is held from the
// press on it to the release (wherever the finger goes meanwhile), so game code reads it as
// the keyboard's key (the HUD's action button holds E). With `primaryPress` a touch on it
// also counts as one press of the primary pointer button (the dialogue's Next button); a
// mouse press on it does not add one, since the real button press already counts.
//
// What it does reaches game code from the next frame on, as every on-screen control does. A
// hidden or disabled button lets go of its key at once, and so does a press that the
// button's groups stop allowing.

#include "platform/core/Component.h"
#include "platform/core/RawEvent.h"
#include "platform/ui/PointerTarget.h"

namespace Engine {

class VirtualKeyButton final : public Component, public PointerTarget {
public:
    KeyCode keyCode = KeyCode::None;
    bool primaryPress = false;
    bool interactable = true;

    // Pointers holding it now.
    int HeldBy() const { return heldBy_; }

    bool AcceptsPointer() const override { return interactable; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e, bool inside) override;
    void OnPointerCancel(const PointerEventData& e) override;
    void OnDisable() override;

private:
    void LetGo();
    int heldBy_ = 0;
    KeyCode pressedKey_ = KeyCode::None;  // the key as it was pressed, if keyCode changes
};

}  // namespace Engine
