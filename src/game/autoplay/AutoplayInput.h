#pragma once
// The devices the autoplay plays through, and how each of its moves reaches the game on them.
//
//  - "any" (the default): a player with every device at hand, as the bot has always played:
//    the pad's sticks walk and look, keys use and talk, the mouse clicks menus and the Next
//    button, a finger touches the HUD's mode and hint buttons.
//  - "keyboard": the keyboard and the mouse only. W A S D walk (held while the walk lasts),
//    the mouse's motion looks (the cursor is locked during play), E uses, Space, Return or a
//    click moves a line on, H asks for the hint, V switches the view, clicks press menus.
//  - "gamepad": a pad only. The sticks walk and look, A uses (and moves a line on when
//    nothing usable is in view), B moves a line on, X asks for the hint, Y switches the
//    view. Menus are worked as a pad player works them: the d-pad moves the focus to the
//    button wanted, A presses it, B leaves a panel; on the way the bot looks into the main
//    menu's options and, once in the first chapter, into the pause menu (Start).
//
// Each frame the bot says what it wants (Walk, Look, ...), then Flush hands it to the script:
// keys held for a walk go down when it starts and up when it stops.

#include <optional>
#include <set>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/RawEvent.h"

namespace Engine {
class ScriptedInput;
}

namespace Dusklore {

enum class AutoplayDevices { Any, Keyboard, Gamepad };

// "any", "keyboard" or "gamepad"; none for anything else.
std::optional<AutoplayDevices> ParseAutoplayDevices(const std::string& name);

class AutoplayInput {
public:
    explicit AutoplayInput(AutoplayDevices devices) : devices_(devices) {}

    AutoplayDevices Devices() const { return devices_; }
    // Whether menus can be pressed (the pointer is at hand).
    bool HasPointer() const { return devices_ != AutoplayDevices::Gamepad; }

    // This frame's look, in look-axis units ("Mouse X", "Mouse Y").
    void Look(Engine::ScriptedInput& script, float x, float y);
    // This frame's walk: "Vertical" and "Horizontal", -1..1.
    void Walk(Engine::ScriptedInput& script, float forward, float side);
    // Uses what the view rests on.
    void Use(Engine::ScriptedInput& script);
    // Moves a dialogue line or a reader on. `pick` (0..1) chooses among the ways the
    // devices have; the Next button's centre is given when it shows and a click there would
    // not also use something.
    void Advance(Engine::ScriptedInput& script, float pick, const Engine::Vec2* nextButton);
    // Presses a HUD button that has a key of its own: the touch finger at `at` for "any".
    void PressHudButton(Engine::ScriptedInput& script, int64_t finger, Engine::Vec2 at,
                        Engine::KeyCode key, Engine::GamepadButton button);
    // Hands the frame's walk to the script: keys down as a walk starts, up as it ends.
    void Flush(Engine::ScriptedInput& script);

private:
    AutoplayDevices devices_;
    std::set<Engine::KeyCode> walkKeys_;  // wanted this frame
    std::set<Engine::KeyCode> heldKeys_;  // down now
};

}  // namespace Dusklore
