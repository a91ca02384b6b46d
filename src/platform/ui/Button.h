#pragma once
// A button: pressed by the mouse's primary button or a touch, it runs onClick when the
// pointer is released over it again (a press dragged off and released elsewhere does
// nothing); focused, Enter or the pad's A run it too. It takes presses only while
// `interactable` and the groups above it allow; its target graphic (the image on its own
// object unless set) shows the state colour: normal, highlighted (the mouse over it, or
// focused), pressed, disabled. A `cancel` button is what Escape and the pad's B press on its
// panel (Back, Close, a question's Cancel); a `firstFocus` one takes the focus when its panel
// comes up.

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Navigable.h"
#include "platform/ui/PointerTarget.h"

namespace Engine {

class Button final : public Component, public PointerTarget, public Navigable {
public:
    bool interactable = true;
    bool cancel = false;
    bool firstFocus = false;
    Event<> onClick;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsPressed() const { return pressedBy_ > 0; }
    bool IsHighlighted() const { return hovered_ || focused_; }
    bool IsFocused() const { return focused_; }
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

    bool AcceptsFocus() const override { return interactable; }
    void Submit() override;
    void SetFocused(bool focused) override { focused_ = focused; }
    bool IsCancel() const override { return cancel; }
    bool IsFirstFocus() const override { return firstFocus; }

private:
    int pressedBy_ = 0;
    bool hovered_ = false;
    bool focused_ = false;
};

}  // namespace Engine
