#pragma once
// On-screen controls that show only while the player plays by touch: from the first key,
// mouse or gamepad input on they fade out and let presses through, and the next touch brings
// them back. That touch already reaches them in its own frame (the device is known at the
// start of the frame, and the UI plays presses at its end), and they stay while any finger
// is down, so a press on them is never cut short by another device.
//
// It drives the CanvasGroup on its own object, which should be a group of its own: what
// other code does with the groups above it (a cutscene hiding the HUD) still holds, since
// groups multiply. Hidden controls stay interactable, so keys standing in for them
// (ButtonShortcut) keep working. Until the player has used any device they are shown.

#include "platform/core/Component.h"

namespace Engine {

class CanvasGroup;

class TouchOnlyGroup final : public Component {
public:
    // Whether the touch controls should be on screen now.
    static bool TouchInUse();

    void Awake() override;
    void Update() override;

    bool Shown() const { return shown_; }

private:
    void Apply();
    CanvasGroup* group_ = nullptr;
    bool shown_ = true;
};

}  // namespace Engine
