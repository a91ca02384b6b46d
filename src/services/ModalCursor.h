#pragma once

namespace Services {

// Frees the mouse while one of our modal screens (an ad, the consent form, a popup) is up,
// so its buttons can be clicked even when the game had captured the mouse for looking, and
// captures it again when the last one goes. A mouse the game had left free stays free.
class ModalCursor {
public:
    // Called every frame and whenever a screen opens or closes.
    void Follow(bool modalUp);

private:
    bool freed_ = false;  // we released a captured mouse and owe the game its capture
};

}  // namespace Services
