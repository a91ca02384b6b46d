#pragma once
// A button: pressed by the mouse's primary button or a touch, it runs onClick when the
// pointer is released over it again (a press dragged off and released elsewhere does
// nothing). It takes presses only while `interactable` and the groups above it allow; its
// target graphic (the image on its own object unless set) shows the state colour: normal,
// highlighted (the mouse over it), pressed, disabled.

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"

namespace Engine {

class Button final : public Component, public PointerTarget {
public:
    bool interactable = true;
    Event<> onClick;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsPressed() const { return pressedBy_ > 0; }
    bool IsHighlighted() const { return hovered_; }
    // The colour for its state, given whether the groups above let it be used.
    Color StateColor(bool groupInteractable) const;
    Graphic* Target() const;

    // Whether the mouse is over it; the UI sets it.
    void SetHovered(bool hovered) { hovered_ = hovered; }

    bool AcceptsPointer() const override { return interactable; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e, bool inside) override;
    void OnPointerCancel(const PointerEventData& e) override;
    void OnDisable() override;

private:
    int pressedBy_ = 0;
    bool hovered_ = false;
};

}  // namespace Engine
