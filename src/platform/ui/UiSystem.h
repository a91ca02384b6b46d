#pragma once
// The UI's frame work: lays out every canvas, turns pointer and touch presses into presses of
// the controls under them, and builds the frame's draw list for the renderer.
//
// When, in a frame: in the late update (after every Update, the routines, the animation and
// every LateUpdate), so what game code did to the UI this frame is what gets pressed and
// drawn. The pointer and touch events of the frame are kept as they arrive and played in
// their order then: a press and release in one frame is still a click. So a control's
// listeners (onClick, onValueChanged) run in the late update of the frame the press or
// release arrived in, and what the on-screen controls tell the input layer (a virtual key,
// the stick, look) reaches game code from the next frame, as the input layer promises.
//
// Pointers: the mouse's primary button and every finger are pointers alike (a mouse drag on
// the stick steers it as a finger would); the other mouse buttons are not the UI's. While
// the input layer has the cursor locked the mouse does not press the UI (the pointer is
// hidden and its motion is look). A press goes to the topmost graphic under it that takes
// presses: canvases in their drawing order, and within a canvas later siblings over earlier
// ones and children over parents. It belongs to the control found at or above that graphic
// until released or cancelled; a control that stops being usable while pressed (hidden, or
// its groups no longer interactable or blocking) has its press cancelled. Losing the window's
// focus cancels every press.
//
// Keys and gamepad: one control is focused among the usable controls (Navigable: buttons,
// dropdowns) of the topmost canvas that has any, so a panel over others is the one the keys
// reach. It is the panel's `firstFocus` control when the panel comes up, else its first
// control in drawing order; the arrows and the d-pad move it to the nearest control that
// way, Tab and Shift+Tab to the next and previous one in drawing order; Enter and the pad's A
// submit it; Escape and the pad's B go to the focused control first (an open list closes),
// then press the panel's `cancel` button. When the focused control goes away and others come
// in its place on the same canvas (a menu swapped for its submenu), the submenu starts at its
// first control, and when the menu comes back the focus is on the control that opened it. A press
// acts only on what was on screen in the frame before, so the key that opens a panel does not also
// act in it. While the cursor is locked the keys belong to the game, not the UI. The focused
// control shows a frame around it once the keys or the pad have been used, until the next pointer
// press. A pointer press on a control focuses it too. The wheel scrolls the scroll view under the
// pointer.
//
// The draw list and the layout are rebuilt every frame; the draw list's source pointers stay
// valid until the frame ends.

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Navigable.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace Engine {

class Graphic;
class ScrollRect;

class UiSystem final : public Subsystem {
public:
    // How far (pixels) a press in a scroll view moves before it becomes a scroll.
    static constexpr float kDragThreshold = 10;

    // The runtime's UI, or none.
    static UiSystem* Instance();

    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void OnRawEvent(const RawEvent& event) override;
    void OnLateUpdate() override;

    // Lays every canvas out now (the frame does it in its late update; tools and tests that
    // ask where something is between frames call it).
    void Refresh();
    const UiDrawList& DrawList() const { return drawList_; }
    // Gives the draw list the renderer's texture ids; none leaves them 0.
    void SetTextureSource(UiTextureSource* source) { textures_ = source; }
    // The topmost graphic that takes presses at a screen point, laid out now; none if none.
    Graphic* RaycastAt(Vec2 screenPoint);
    // Pointers (mouse, fingers) pressed on the UI now.
    int PressedPointers() const { return static_cast<int>(pointers_.size()); }
    // The control the keys and the pad act on, or none.
    Component* Focused() const { return focused_.Get(); }
    // Whether the focus frame shows (the keys or the pad were used last).
    bool FocusShown() const { return showFocus_; }
    // Pixels the view moves per notch of the wheel.
    static constexpr float kWheelStep = 60;

private:
    struct NavEntry {
        Ref<Component> control;
        Navigable* nav = nullptr;
        ScreenRect rect;
        int layer = 0;          // which root canvas, in drawing order
        Ref<SceneObject> root;  // that canvas's object
        bool inert = false;     // its canvas answers the keys itself
    };
    struct Element {
        Graphic* graphic = nullptr;
        UiPlacement placement;
        GroupState group;
        bool clipped = false;
        ScreenRect clip;
    };
    struct Hit {
        SceneObject* object = nullptr;  // the object whose pointer targets take the press
        std::vector<Ref<Component>> targets;
        Ref<ScrollRect> scroll;
        bool usable = false;
    };
    struct Pointer {
        int64_t id = 0;
        bool touch = false;
        Vec2 press{0, 0}, last{0, 0};
        Ref<SceneObject> object;
        std::vector<Ref<Component>> targets;
        Ref<ScrollRect> scroll;
        bool dragging = false;
    };

    void Layout();
    void Visit(SceneObject& object, const UiPlacement& parent, GroupState group, bool clipped,
               ScreenRect clip, bool isRoot);
    void BuildDrawList();
    const Element* TopmostAt(Vec2 point) const;
    Hit Resolve(Vec2 point);
    Pointer* Find(int64_t id, bool touch);

    void Handle(const RawEvent& event);
    void Press(int64_t id, bool touch, Vec2 at);
    void Move(int64_t id, bool touch, Vec2 at);
    void Release(int64_t id, bool touch, Vec2 at);
    void Cancel(int64_t id, bool touch);
    void CancelTargets(Pointer& p);
    // Drops the presses of controls that can no longer be used.
    void Revalidate();
    void UpdateHover();
    // ---- keys and pad ----
    std::vector<const NavEntry*> Scope() const;
    bool WasShown(const Component* control) const;
    void HandleNavigation(const RawEvent& event);
    void MoveFocus(NavDirection direction, const std::vector<const NavEntry*>& scope);
    void Focus(Component* control);
    void KeepFocusInScope();
    void AppendFocusFrame();
    PointerEventData EventFor(const Pointer& p, Vec2 at, Vec2 delta) const;
    template <class F>
    void Dispatch(const std::vector<Ref<Component>>& targets, const char* what, F&& call);

    std::vector<Element> elements_;
    std::vector<NavEntry> navigables_;  // this layout's, in drawing order
    int visitingLayer_ = 0;
    SceneObject* visitingRoot_ = nullptr;
    bool visitingInert_ = false;
    // The control each panel had focused when another came over it, to go back to.
    std::vector<std::pair<Ref<SceneObject>, Ref<Component>>> focusByRoot_;
    // Within one canvas, the controls that went away while focused (the button that opened a
    // submenu in place of its menu), last one on top: when the submenu goes, the focus goes
    // back to the newest of them that is on screen again.
    std::vector<std::pair<Ref<SceneObject>, Ref<Component>>> openers_;
    std::vector<Ref<Component>> shownScope_;  // the scope as the last frame drew it
    Ref<Component> focused_;
    bool showFocus_ = false;
    bool shiftHeld_ = false;
    std::vector<RawEvent> navQueue_;
    // What a component is to the layout (a bit each: group, scroll view, mask, button,
    // graphic), worked out once per component class: the layout runs every frame over
    // every UI object, and asking each component again would cost more than the layout.
    uint8_t RoleOf(const Component& component);
    std::unordered_map<const std::type_info*, uint8_t> roles_;
    bool stale_ = true;  // something may have changed the UI since the last layout
    std::vector<RawEvent> queue_;
    std::vector<Pointer> pointers_;
    bool hasMouse_ = false;
    Vec2 mouse_{0, 0};
    Ref<SceneObject> hovered_;
    UiDrawList drawList_;
    UiTextureSource* textures_ = nullptr;
};

// Adds the UI to a runtime once; later calls return the same one.
UiSystem& AddUi(Runtime& runtime);

// The centre of a UI object on the screen, laid out now: where a test or the autoplay puts
// the pointer to press it.
Vec2 ScreenCenterOf(const RectTransform& rect);

}  // namespace Engine
