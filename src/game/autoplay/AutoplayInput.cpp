/*
 * Turns each move the bot wants into scripted input for the devices chosen. Look, Use, Advance and
 * PressHudButton write to the script at once, but a keyboard Walk only collects keys in walkKeys_.
 * Flush compares those with heldKeys_ and scripts the changes, so it has to run after the frame's
 * last Walk, and also in frames without one, or the keys of a finished walk stay down.
 */
#include "game/autoplay/AutoplayInput.h"

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace Dusklore {

using Engine::KeyCode;

std::optional<AutoplayDevices> ParseAutoplayDevices(const std::string& name) {
    if (name == "any") return AutoplayDevices::Any;
    if (name == "keyboard") return AutoplayDevices::Keyboard;
    if (name == "gamepad") return AutoplayDevices::Gamepad;
    return std::nullopt;
}

void AutoplayInput::Look(Engine::ScriptedInput& script, float x, float y) {
    if (devices_ == AutoplayDevices::Keyboard) {
        // Mouse motion is the wanted axis value divided by the scale, so that multiplying by it
        // gives x and y again.
        script.Now().Look(Engine::Vec2{x, y} / Engine::Input::kMouseAxisScale);
        return;
    }
    if (x != 0) script.Now().HoldAxis("Mouse X", x, 1);
    if (y != 0) script.Now().HoldAxis("Mouse Y", y, 1);
}

void AutoplayInput::Walk(Engine::ScriptedInput& script, float forward, float side) {
    if (devices_ == AutoplayDevices::Keyboard) {
        // Any push walks at the full pace (the walk direction is normalised), as a key does.
        if (forward > 0) walkKeys_.insert(KeyCode::W);
        if (forward < 0) walkKeys_.insert(KeyCode::S);
        if (side > 0) walkKeys_.insert(KeyCode::D);
        if (side < 0) walkKeys_.insert(KeyCode::A);
        return;
    }
    // The axes keep the size of the push, 0.5 staying 0.5, where the keys take only its sign.
    auto frame = script.Now();
    if (forward != 0) frame.HoldAxis("Vertical", forward, 1);
    if (side != 0) frame.HoldAxis("Horizontal", side, 1);
}

void AutoplayInput::Use(Engine::ScriptedInput& script) {
    if (devices_ == AutoplayDevices::Gamepad)
        script.Now().Tap(Engine::GamepadButton::South);
    else
        script.Now().Tap(KeyCode::E);
}

void AutoplayInput::Advance(Engine::ScriptedInput& script, float pick,
                            const Engine::Vec2* nextButton) {
    if (devices_ == AutoplayDevices::Gamepad) {
        // A also uses, so it is only pressed when nothing usable is in view.
        script.Now().Tap(pick < 0.5f && nextButton ? Engine::GamepadButton::South
                                                   : Engine::GamepadButton::East);
        return;
    }
    // With a button given, pick 0.1 clicks it, 0.4 taps Space and 0.8 taps Return; without one,
    // 0.1 falls through to Space.
    if (pick < 0.25f && nextButton)
        script.Now().Click(*nextButton);
    else
        script.Now().Tap(pick < 0.65f ? KeyCode::Space : KeyCode::Return);
}

void AutoplayInput::PressHudButton(Engine::ScriptedInput& script, int64_t finger, Engine::Vec2 at,
                                   KeyCode key, Engine::GamepadButton button) {
    switch (devices_) {
        case AutoplayDevices::Any:
            script.Now().TouchBegin(finger, at);
            script.InFrames(2).TouchEnd(finger, at);
            return;
        case AutoplayDevices::Keyboard:
            script.Now().Tap(key);
            return;
        case AutoplayDevices::Gamepad:
            script.Now().Tap(button);
            return;
    }
}

void AutoplayInput::Flush(Engine::ScriptedInput& script) {
    for (KeyCode key : heldKeys_)
        if (!walkKeys_.count(key)) script.Now().Release(key);
    for (KeyCode key : walkKeys_)
        if (!heldKeys_.count(key)) script.Now().Press(key);
    // This frame's keys become the held ones, and the old set is emptied so that a walk not asked
    // for again ends at the next Flush.
    heldKeys_.swap(walkKeys_);
    walkKeys_.clear();
}

}  // namespace Dusklore
