#pragma once
// A key that presses a button: when the key goes down while the button could be pressed
// where it stands (shown, interactable, the groups above it letting it be used), its onClick
// runs as a click on it would. So the key does exactly what the button does, no more: a
// button that is hidden or switched off ignores its key too. Put it on the button's object.
//
// The key is read in Update, so the click runs then rather than in the UI's late update.

#include "platform/core/Component.h"
#include "platform/core/RawEvent.h"

namespace Engine {

class Button;

class ButtonShortcut final : public Component {
public:
    KeyCode key = KeyCode::None;

    void Update() override;

    // Whether a press of the key now would click the button.
    bool Usable() const;
};

}  // namespace Engine
