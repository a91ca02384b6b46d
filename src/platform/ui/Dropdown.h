#pragma once
// A dropdown: a caption showing the chosen option, and a list of all options that opens on a
// click and closes when an option is chosen or the pointer presses anywhere else. Each option
// can name the font its text needs (the language list shows every language in its own
// script). The list is built under the dropdown's root canvas when it opens, on top of the
// rest of that canvas, below the dropdown (above it when there is no room below); a list
// taller than `listHeight` scrolls, and opens scrolled to the chosen option.
//
// onValueChanged runs with the new index whenever the value changes, by a choice in the list
// or by SetValue; choosing the option already chosen, or SetValueWithoutNotify, runs nothing.
//
// Without a pointer: focused, Enter (or the pad's A) opens the list with the chosen option
// highlighted; the arrows move the highlight (the list scrolls to keep it in view), Enter
// chooses it, Escape (B) closes the list unchanged. The open list covers what lies under it
// and scrolls with the wheel, with a drag, and by its scrollbar.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Navigable.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Engine {

struct DropdownOption {
    std::string text;
    std::string font;  // empty: the dropdown's itemFont
};

class Dropdown final : public Component, public PointerTarget, public Navigable {
public:
    std::vector<DropdownOption> options;
    // None: the first text label under the dropdown. Options that name a font show in it
    // there; the others in the caption's own font.
    Ref<TextLabel> captionText;
    bool interactable = true;
    Event<int> onValueChanged;

    // The list's look, in canvas units.
    float itemHeight = 40;
    float listHeight = 320;
    float itemFontSize = 24;
    std::string itemFont = "latin";
    Color listColor{0.12f, 0.12f, 0.12f, 1};  // drawn opaque: its alpha is not used
    Color itemColor{0, 0, 0, 0};
    Color selectedColor{1, 1, 1, 0.18f};
    Color highlightColor{1, 1, 1, 0.32f};  // the entry the arrows are on
    Color textColor{1, 1, 1, 1};

    int Value() const { return value_; }
    // Clamped to the options; notifies when it changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // Shows the chosen option in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsOpen() const { return list_.Get() != nullptr; }
    // The entry of an option in the open list, or none.
    RectTransform* ItemRect(int index) const;
    // The scroll view of the open list, or none.
    class ScrollRect* ListScroll() const;

    // A click on an entry of the list.
    void Choose(int index);
    // The entry the arrows are on while the list is open.
    int Highlighted() const { return highlight_; }
    // The list's width in canvas units that its scrollbar takes, when it has one.
    static constexpr float kScrollbarWidth = 14;

    bool AcceptsPointer() const override { return interactable; }
    void OnPointerUp(const PointerEventData& e, bool inside) override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;

    bool AcceptsFocus() const override { return interactable; }
    void Submit() override;
    bool Navigate(NavDirection direction) override;
    bool Dismiss() override;
    void SetFocused(bool focused) override;

private:
    int Clamped(int value) const;
    void Highlight(int index);

    int value_ = 0;
    std::string captionFont_;  // the caption's own font, for options that name none
    Ref<SceneObject> blocker_;
    Ref<SceneObject> list_;
    std::vector<Ref<RectTransform>> items_;
    int highlight_ = 0;
};

}  // namespace Engine
