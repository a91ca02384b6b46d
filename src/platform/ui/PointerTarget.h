#pragma once
// What a UI component implements to be pressed by the pointer or by a touch. The UI finds the
// topmost graphic under a press and hands the press to the pointer targets of the nearest
// object at or above that graphic that has any; they then see that one pointer through to
// its release, wherever it goes. A press whose target is not interactable (its own flag or
// a group above it) is swallowed: nothing under it sees it either.

#include <cstdint>

#include "platform/core/Math.h"

namespace Engine {

struct PointerEventData {
    static constexpr int64_t kMousePointer = -1;
    int64_t pointerId = kMousePointer;  // the touch's finger, or kMousePointer
    bool touch = false;                 // a finger, not the mouse's primary button
    Vec2 position{0, 0};                // screen pixels, origin bottom-left
    Vec2 delta{0, 0};                   // moved since this pointer's last event
    Vec2 pressPosition{0, 0};
};

class PointerTarget {
public:
    virtual ~PointerTarget() = default;

    // False while the component's own interactable flag is off.
    virtual bool AcceptsPointer() const { return true; }
    // Whether a press on it may turn into a scroll of the scroll view around it once the
    // pointer moves far enough (a list entry: yes; a stick: no, it wants the drag itself).
    virtual bool PassesDragToScroll() const { return true; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerDrag(const PointerEventData&) {}
    // `inside`: released over the object it was pressed on, and it is still usable there.
    virtual void OnPointerUp(const PointerEventData&, bool /*inside*/) {}
    // The press ends without a release: a scroll took it over, the finger was cancelled, the
    // window lost focus, or the target stopped being usable (hidden, group not interactable).
    virtual void OnPointerCancel(const PointerEventData&) {}
};

}  // namespace Engine
