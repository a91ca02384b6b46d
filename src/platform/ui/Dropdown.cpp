#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace Engine {

namespace {

// An entry of the open list: a click chooses its option.
class DropdownItem final : public Component, public PointerTarget {
public:
    Ref<Dropdown> owner;
    int index = 0;
    void OnPointerUp(const PointerEventData&, bool inside) override {
        if (inside && owner) owner->Choose(index);
    }
};

// Covers the screen under the open list, so a press anywhere else closes it and reaches
// nothing else.
class DropdownBlocker final : public Component, public PointerTarget {
public:
    Ref<Dropdown> owner;
    void OnPointerDown(const PointerEventData&) override {
        if (owner) owner->Hide();
    }
};

// The walk goes all the way up and overwrites its result at each enabled canvas, so the outermost
// one wins over nested ones; null when there is none.
Canvas* RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->ParentObject()) {
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsEnabled()) root = c;
    }
    return root;
}

RectTransform& AddRect(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                       Vec2 size) {
    RectTransform& r = o.AddComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

}  // namespace

int Dropdown::Clamped(int value) const {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int value) {
    value = Clamped(value);
    if (value == value_) return;
    // Value and caption are updated before the event, so a listener that reads Value() gets the
    // new index.
    value_ = value;
    RefreshShownValue();
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
    value_ = Clamped(value);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    TextLabel* caption = captionText.Get();
    if (!caption || options.empty()) return;
    // The caption's font is remembered before the first SetFont below replaces it; otherwise an
    // option without a font would inherit the one used by the option shown before it.
    if (captionFont_.empty()) captionFont_ = caption->Font();
    const DropdownOption& o = options[Clamped(value_)];
    caption->SetText(o.text);
    caption->SetFont(o.font.empty() ? captionFont_ : o.font);
}

void Dropdown::Awake() {
    if (!captionText) captionText = GetComponentInChildren<TextLabel>(true);
}

void Dropdown::Start() {
    RefreshShownValue();
}

// The list hangs under the root canvas, not under the dropdown, so it would stay on screen if the
// dropdown were disabled without this.
void Dropdown::OnDisable() {
    Hide();
}

void Dropdown::OnPointerUp(const PointerEventData&, bool inside) {
    if (!inside) return;
    if (IsOpen())
        Hide();
    else
        Show();
}

void Dropdown::Choose(int index) {
    // Closing comes first, so listeners of onValueChanged find the list closed. Picking the
    // current option still closes it, though SetValue then returns early.
    Hide();
    SetValue(index);
}

RectTransform* Dropdown::ItemRect(int index) const {
    if (!IsOpen() || index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[index].Get();
}

ScrollRect* Dropdown::ListScroll() const {
    SceneObject* list = list_.Get();
    return list ? list->GetComponent<ScrollRect>() : nullptr;
}

void Dropdown::Show() {
    if (IsOpen() || options.empty() || !IsActiveAndEnabled() || !Runtime::HasCurrent()) return;
    Canvas* canvas = RootCanvasOf(Owner());
    if (!canvas) return;
    Runtime& runtime = Runtime::Current();
    Transform& root = canvas->GetTransform();
    const Vec2 screen = Canvas::ScreenSize();
    const float unit = canvas->ScaleFactorFor(screen);
    if (unit <= 0) return;
    const UiPlacement here = PlacementOf(Owner());

    const int count = static_cast<int>(options.size());
    const float contentUnits = count * itemHeight;
    const float listUnits = std::min(contentUnits, listHeight);
    // The list's rect in canvas units of the root: as wide as the dropdown, below it when
    // there is room, else above it, else as low as the screen allows.
    const float width = here.rect.width / unit;
    const float height = listUnits * here.scale.y / unit;
    const float x = here.rect.x / unit;
    float y = here.rect.y / unit - height;
    if (y < 0) {
        const float above = here.rect.Top() / unit;
        y = above + height <= screen.y / unit ? above : std::max(0.0f, screen.y / unit - height);
    }

    SceneObject& blocker = runtime.CreateObject("Dropdown Blocker", &root);
    RectTransform& blockerRect = blocker.AddComponent<RectTransform>();
    blockerRect.Stretch();
    Image& blockerImage = blocker.AddComponent<Image>();
    blockerImage.color = {0, 0, 0, 0};
    blocker.AddComponent<DropdownBlocker>().owner = this;
    blocker_ = &blocker;

    SceneObject& list = runtime.CreateObject("Dropdown List", &root);
    AddRect(list, {0, 0}, {0, 0}, {0, 0}, {x, y}, {width, height});
    // Opaque whatever the authored colour says: the open list must hide the labels under it,
    // and even a nearly opaque colour lets bright text show through on a dark panel.
    list.AddComponent<Image>().color = Color(Vec3(listColor), 1);
    list.AddComponent<RectMask>();
    list_ = &list;

    SceneObject& content = runtime.CreateObject("Content", &list.GetTransform());
    // Entries are laid out in the dropdown's own units, so a scaled dropdown gets a list to
    // match.
    const float itemUnits = itemHeight * here.scale.y / unit;
    const bool scrolls = contentUnits > listUnits;
    const float barUnits = scrolls ? kScrollbarWidth * here.scale.y / unit : 0;
    RectTransform& contentRect = AddRect(content, {0, 1}, {1, 1}, {0.5f, 1}, {-barUnits / 2, 0},
                                         {-barUnits, count * itemUnits});
    ScrollRect& scroll = list.AddComponent<ScrollRect>();
    scroll.content = &contentRect;
    if (scrolls) {
        SceneObject& bar = runtime.CreateObject("Scrollbar", &list.GetTransform());
        AddRect(bar, {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {barUnits, 0});
        Scrollbar& scrollbar = bar.AddComponent<Scrollbar>();
        scrollbar.scroll = &scroll;
        scrollbar.thumbColor = textColor * Color{1, 1, 1, 0.5f};
    }

    items_.clear();
    for (int i = 0; i < count; ++i) {
        SceneObject& item =
            runtime.CreateObject("Item " + std::to_string(i), &content.GetTransform());
        RectTransform& itemRect =
            AddRect(item, {0, 1}, {1, 1}, {0.5f, 1}, {0, -i * itemUnits}, {0, itemUnits});
        item.AddComponent<Image>().color = i == value_ ? selectedColor : itemColor;
        // What is under the list must not show through between its entries.
        DropdownItem& entry = item.AddComponent<DropdownItem>();
        entry.owner = this;
        entry.index = i;
        items_.emplace_back(&itemRect);

        SceneObject& label = runtime.CreateObject("Label", &item.GetTransform());
        label.AddComponent<RectTransform>().Stretch(8 * here.scale.y / unit);
        TextLabel& text = label.AddComponent<TextLabel>();
        text.SetFont(options[i].font.empty() ? itemFont : options[i].font);
        text.SetFontSize(itemFontSize * here.scale.y / unit);
        text.SetAlignment(HorizontalAlign::Start, VerticalAlign::Middle);
        text.SetWordWrap(false);
        text.color = textColor;
        text.SetText(options[i].text);
    }

    highlight_ = value_;
    // Open at the chosen option, about the middle of the list where the list allows, with
    // whole entries at its top (half an entry there reads as a fault).
    const float hiddenUnits = contentUnits - listUnits;
    if (hiddenUnits > 0) {
        const float centred = value_ * itemHeight - (listUnits - itemHeight) * 0.5f;
        const float offset =
            std::clamp(std::round(centred / itemHeight) * itemHeight, 0.0f, hiddenUnits);
        scroll.verticalNormalizedPosition = 1 - offset / hiddenUnits;
    } else {
        scroll.verticalNormalizedPosition = 1;
    }
}

void Dropdown::Submit() {
    if (!interactable) return;
    if (IsOpen())
        Choose(highlight_);
    else
        Show();
}

bool Dropdown::Navigate(NavDirection direction) {
    if (!IsOpen()) return false;
    if (direction == NavDirection::Up) Highlight(highlight_ - 1);
    if (direction == NavDirection::Down) Highlight(highlight_ + 1);
    // Sideways does nothing while the list is open: the focus stays with it.
    return true;
}

bool Dropdown::Dismiss() {
    if (!IsOpen()) return false;
    Hide();
    return true;
}

void Dropdown::SetFocused(bool focused) {
    // The focus moving on (Tab) closes the list, as a press elsewhere does.
    if (!focused) Hide();
}

void Dropdown::Highlight(int index) {
    const int count = static_cast<int>(items_.size());
    if (count == 0) return;
    highlight_ = std::clamp(index, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        RectTransform* item = items_[i].Get();
        if (!item) continue;
        if (Image* image = item->GetComponent<Image>())
            image->color = i == highlight_ ? highlightColor
                           : i == value_   ? selectedColor
                                           : itemColor;
    }
    // Keep the highlighted entry in view.
    ScrollRect* scroll = ListScroll();
    if (!scroll) return;
    const float hiddenUnits = count * itemHeight - std::min(count * itemHeight, listHeight);
    if (hiddenUnits <= 0) return;
    const float top = highlight_ * itemHeight;
    float offset = (1 - std::clamp(scroll->verticalNormalizedPosition, 0.0f, 1.0f)) * hiddenUnits;
    const float shown = std::min(count * itemHeight, listHeight);
    if (top < offset) offset = top;
    if (top + itemHeight > offset + shown) offset = top + itemHeight - shown;
    scroll->verticalNormalizedPosition = 1 - std::clamp(offset, 0.0f, hiddenUnits) / hiddenUnits;
}

// Does nothing when the list is closed, as both references are then empty. Each part is
// deactivated before it is destroyed, so it goes inactive even when no runtime is left to destroy
// it.
void Dropdown::Hide() {
    items_.clear();
    for (Ref<SceneObject>* part : {&list_, &blocker_}) {
        if (SceneObject* o = part->Get()) {
            o->SetActive(false);
            if (Runtime::HasCurrent()) Runtime::Current().Destroy(o);
        }
        part->Reset();
    }
}

}  // namespace Engine
