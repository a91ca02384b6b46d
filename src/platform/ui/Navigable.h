#pragma once
// What a UI control implements to be used without a pointer: with the arrow keys, Tab,
// Enter and Escape, or a gamepad's d-pad, A and B. The UI keeps one control focused among
// the usable ones of the topmost canvas that has any, moves the focus between them and hands
// the focused one the presses (see UiSystem).

namespace Engine {

enum class NavDirection { Up, Down, Left, Right };

class Navigable {
public:
    virtual ~Navigable() = default;

    // False while the control's own interactable flag is off.
    virtual bool AcceptsFocus() const { return true; }
    // Enter or A on the focused control: what a click on it does.
    virtual void Submit() = 0;
    // An arrow on the focused control; true when the control used it itself (an open list
    // moves its highlight) instead of letting the focus move on.
    virtual bool Navigate(NavDirection) { return false; }
    // Escape or B on the focused control; true when the control used it (an open list closes).
    virtual bool Dismiss() { return false; }
    // The UI says whether it is the focused control, to be shown so.
    virtual void SetFocused(bool) {}
    // Escape or B press this control when nothing focused used them (a panel's Back).
    virtual bool IsCancel() const { return false; }
    // Takes the focus first when its panel comes up (a question's Cancel).
    virtual bool IsFirstFocus() const { return false; }
};

}  // namespace Engine
