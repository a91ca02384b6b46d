/*
 * Turns the canvas trees into flat lists and runs both input and drawing from them. Layout walks
 * the active root canvases, filling elements_ in drawing order for hit tests and quads, and
 * navigables_ with the controls that keys may focus. OnRawEvent only queues; OnLateUpdate plays
 * the pointer events, then the keys, settles held presses, hover and focus, and builds the draw
 * list last. Callbacks may change the scene, so running them sets stale_, and Resolve lays out
 * again before it tests a point.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <type_traits>

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace Engine {

namespace {

UiSystem* current = nullptr;

// Draw order of root canvases: a higher sorting order on top; at equal orders camera
// canvases (farthest plane first) under overlays.
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    const bool ca = a->DrawsThroughCamera(), cb = b->DrawsThroughCamera();
    if (ca != cb) return ca;
    // Two overlays at one order give false both ways, so they count as equal and the stable sort
    // keeps them as Canvas::Enabled() lists them.
    return ca && a->planeDistance > b->planeDistance;
}

std::vector<Ref<Component>> PointerTargetsOn(const SceneObject& object) {
    std::vector<Ref<Component>> targets;
    for (auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled() || !dynamic_cast<PointerTarget*>(c.get())) continue;
        targets.emplace_back(c.get());
    }
    return targets;
}

}  // namespace

UiSystem* UiSystem::Instance() {
    return current;
}

UiSystem::UiSystem() {
    current = this;
}

UiSystem::~UiSystem() {
    // An older system going away must not clear the pointer of a newer one.
    if (current == this) current = nullptr;
}

UiSystem& AddUi(Runtime& runtime) {
    // Asking twice gives the same system, so several callers can each make sure the UI exists.
    if (UiSystem* existing = runtime.GetSubsystem<UiSystem>()) return *existing;
    return runtime.AddSubsystem<UiSystem>();
}

Vec2 ScreenCenterOf(const RectTransform& rect) {
    if (UiSystem* ui = UiSystem::Instance()) ui->Refresh();
    return rect.Rect().Center();
}

// ---------------------------------------------------------------- layout

void UiSystem::Refresh() {
    Layout();
}

// Rebuilds both lists from nothing, so the pointers that TopmostAt and Scope return into them end
// with the next call.
void UiSystem::Layout() {
    elements_.clear();
    navigables_.clear();
    stale_ = false;
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::Enabled())
        if (c->IsActiveAndEnabled() && c->IsRoot()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), DrawsBefore);
    const Vec2 screen = Canvas::ScreenSize();
    // Layers number the roots in drawing order, so the highest layer in navigables_ belongs to the
    // topmost canvas that has a control. Scope relies on that.
    visitingLayer_ = 0;
    for (Canvas* c : roots) {
        visitingRoot_ = &c->Owner();
        // A canvas without keyboard navigation still lists its controls, marked inert. Scope
        // counts them when it looks for the top layer, so such a canvas keeps the keys away from
        // the ones beneath it.
        visitingInert_ = !c->keyboardNavigation;
        Visit(c->Owner(), c->RootPlacement(screen), GroupState{}, false, {}, true);
        ++visitingLayer_;
    }
}

namespace {
// Single bits, so a class can hold several roles in one byte: one that is both a button and
// navigable gets 8 | 32 = 40.
constexpr uint8_t kGroupRole = 1, kScrollRole = 2, kMaskRole = 4, kButtonRole = 8,
                  kGraphicRole = 16, kNavRole = 32;
}  // namespace

uint8_t UiSystem::RoleOf(const Component& component) {
    // Adds an entry only for a class not met before, so the six casts run once per concrete class
    // and its later components cost one lookup.
    auto [it, fresh] = roles_.try_emplace(&typeid(component), 0);
    if (fresh) {
        const Component* c = &component;
        it->second = (dynamic_cast<const CanvasGroup*>(c) ? kGroupRole : 0) |
                     (dynamic_cast<const ScrollRect*>(c) ? kScrollRole : 0) |
                     (dynamic_cast<const RectMask*>(c) ? kMaskRole : 0) |
                     (dynamic_cast<const Button*>(c) ? kButtonRole : 0) |
                     (dynamic_cast<const Graphic*>(c) ? kGraphicRole : 0) |
                     (dynamic_cast<const Navigable*>(c) ? kNavRole : 0);
    }
    return it->second;
}

// Walks depth first, an object before its children and siblings in order, which makes elements_ a
// drawing order. The group and clip come by value, so what one branch changes never reaches its
// siblings.
void UiSystem::Visit(SceneObject& object, const UiPlacement& parent, GroupState group, bool clipped,
                     ScreenRect clip, bool isRoot) {
    const UiPlacement p = isRoot ? parent
                                 : PlaceChild(parent, object.GetComponent<RectTransform>(),
                                              object.GetTransform().LocalScale());
    bool mask = false;
    // Layout first (groups, scroll views, masks), then what is drawn or tinted.
    constexpr size_t kMost = 16;
    // Keeps the roles from the first pass for the second. Components past the sixteenth are looked
    // up again: with 20 on an object, the last four go through RoleOf twice.
    uint8_t roles[kMost];
    const auto& components = object.Components();
    const size_t count = std::min(components.size(), kMost);
    for (size_t i = 0; i < components.size(); ++i) {
        Component* comp = components[i].get();
        const uint8_t role = RoleOf(*comp);
        if (i < count) roles[i] = role;
        if (!(role & (kGroupRole | kScrollRole | kMaskRole)) || !comp->IsActiveAndEnabled())
            continue;
        if (role & kGroupRole) {
            // This pass ends before graphics are recorded, so a CanvasGroup listed after a graphic
            // on the same object still affects it.
            group = static_cast<CanvasGroup*>(comp)->Apply(group);
        } else if (role & kScrollRole) {
            static_cast<ScrollRect*>(comp)->Apply();
        } else {
            mask = true;
        }
    }
    for (size_t i = 0; i < components.size(); ++i) {
        Component* comp = components[i].get();
        const uint8_t role = i < count ? roles[i] : RoleOf(*comp);
        if (!(role & (kButtonRole | kGraphicRole | kNavRole)) || !comp->IsActiveAndEnabled())
            continue;
        if (role & kNavRole) {
            auto* nav = dynamic_cast<Navigable*>(comp);
            // Keys reach only what a pointer could press as well: the groups above must allow
            // interaction and block raycasts, and the control itself must accept focus.
            if (group.interactable && group.blocksRaycasts && nav->AcceptsFocus())
                navigables_.push_back(
                    {comp, nav, p.rect, visitingLayer_, visitingRoot_, visitingInert_});
        }
        if (role & kButtonRole) {
            auto* b = static_cast<Button*>(comp);
            // The tint is set during layout, ahead of BuildDrawList, so it does not matter whether
            // the target is visited before or after its button.
            if (Graphic* target = b->Target()) target->SetTint(b->StateColor(group.interactable));
        } else if (role & kGraphicRole) {
            elements_.push_back({static_cast<Graphic*>(comp), p, group, clipped, clip});
        }
    }
    // The mask cuts the children, not the object's own graphics, which were recorded above with
    // the inherited clip. Nested masks intersect: one spanning x 50 to 200 inside one spanning 0
    // to 100 leaves 50 to 100.
    if (mask) {
        clip = clipped ? clip.Intersect(p.rect) : p.rect;
        clipped = true;
    }
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        SceneObject& child = t.GetChild(i)->Owner();
        // ActiveSelf is enough here, because the walk never goes below an inactive object.
        if (child.ActiveSelf()) Visit(child, p, group, clipped, clip, false);
    }
}

void UiSystem::BuildDrawList() {
    const Vec2 screen = Canvas::ScreenSize();
    drawList_.screenWidth = static_cast<int>(screen.x);
    drawList_.screenHeight = static_cast<int>(screen.y);
    auto& quads = drawList_.quads;
    quads.clear();
    for (const Element& e : elements_) {
        // A fully faded element makes no quads but can still be hit, since TopmostAt looks at
        // blocksRaycasts and not at alpha.
        if (e.group.alpha <= 0) continue;
        const size_t first = quads.size();
        Runtime::Guard(e.graphic, "draw", [&] {
            e.graphic->AppendQuads({e.placement, e.group.alpha, e.clipped, e.clip}, quads);
        });
        // What a mask cuts away entirely is not worth sending.
        if (e.clipped)
            quads.erase(std::remove_if(quads.begin() + first, quads.end(),
                                       [](const UiDrawQuad& q) {
                                           // A partly cut quad stays whole and carries its clip
                                           // along. Against a clip ending at x 100, a quad from 90
                                           // to 130 keeps a width of 10 and stays, while one from
                                           // 100 to 130 has none left and goes.
                                           ScreenRect r = q.rect.Intersect(q.clip);
                                           return r.width <= 0 || r.height <= 0;
                                       }),
                        quads.end());
    }
    if (!textures_) return;
    // Remembers each answer for this frame, so ten glyph quads from one atlas page make one call
    // to the source and share its id.
    std::vector<std::pair<UiTexture, uint32_t>> resolved;
    for (UiDrawQuad& q : quads) {
        if (q.texture.kind == UiTextureKind::White) continue;
        auto it = std::find_if(resolved.begin(), resolved.end(),
                               [&](const auto& r) { return r.first == q.texture; });
        if (it == resolved.end()) {
            uint32_t id = q.texture.kind == UiTextureKind::Sprite
                              ? textures_->SpriteTexture(*q.texture.sprite)
                              : textures_->GlyphPageTexture(*q.texture.atlas, q.texture.page);
            it = resolved.insert(resolved.end(), {q.texture, id});
        }
        q.textureId = it->second;
    }
}

// ---------------------------------------------------------------- hit testing

const UiSystem::Element* UiSystem::TopmostAt(Vec2 point) const {
    // Goes from the back because later elements are drawn on top: the first one that passes is
    // what the player sees at the point.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        const Element& e = *it;
        if (!e.graphic->raycastTarget || !e.group.blocksRaycasts) continue;
        if (!e.placement.rect.Contains(point)) continue;
        // A control scrolled out of view keeps its full rect, so without this test it would take
        // presses outside its mask.
        if (e.clipped && !e.clip.Contains(point)) continue;
        return &e;
    }
    return nullptr;
}

Graphic* UiSystem::RaycastAt(Vec2 point) {
    // Lays out whatever stale_ says, so a caller that has just moved something is answered with
    // the new positions.
    Layout();
    const Element* e = TopmostAt(point);
    return e ? e->graphic : nullptr;
}

UiSystem::Hit UiSystem::Resolve(Vec2 point) {
    if (stale_) Layout();
    Hit hit;
    const Element* e = TopmostAt(point);
    if (!e) return hit;
    // Climbs from the topmost graphic towards the root. The nearest object with enabled targets
    // takes the press and the nearest enabled ScrollRect takes drags, and they may differ: for a
    // label on a button in a scroll view, the climb passes the label, picks the button, and goes
    // on up to the view.
    for (SceneObject* o = &e->graphic->Owner(); o; o = o->ParentObject()) {
        if (!hit.object) {
            std::vector<Ref<Component>> targets = PointerTargetsOn(*o);
            if (!targets.empty()) {
                hit.object = o;
                hit.targets = std::move(targets);
            }
        }
        if (!hit.scroll) {
            if (ScrollRect* s = o->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled())
                hit.scroll = s;
        }
        if (hit.object && hit.scroll) break;
    }
    if (hit.object) {
        // An object whose groups forbid interaction remains the hit, with usable false and no
        // targets. It therefore absorbs the press instead of passing it to a control further up or
        // behind it.
        hit.usable = CanvasGroup::StateOf(*hit.object).interactable;
        std::erase_if(hit.targets, [&](const Ref<Component>& r) {
            return !hit.usable || !dynamic_cast<PointerTarget*>(r.Get())->AcceptsPointer();
        });
    }
    if (ScrollRect* s = hit.scroll.Get(); s && !CanvasGroup::StateOf(s->Owner()).interactable)
        hit.scroll.Reset();
    return hit;
}

// ---------------------------------------------------------------- pointers

void UiSystem::OnRawEvent(const RawEvent& event) {
    // Focus changes share the pointer queue to keep their place among the presses: losing focus
    // cancels those that came before it.
    if (std::holds_alternative<PointerButtonEvent>(event) ||
        std::holds_alternative<PointerMoveEvent>(event) ||
        std::holds_alternative<TouchEvent>(event) || std::holds_alternative<FocusEvent>(event) ||
        std::holds_alternative<WheelEvent>(event))
        queue_.push_back(event);
    // Keys wait in a queue of their own that is played after the pointer events, so a click moves
    // the focus before a key of the same frame uses it.
    if (std::holds_alternative<KeyEvent>(event) ||
        std::holds_alternative<GamepadButtonEvent>(event))
        navQueue_.push_back(event);
}

void UiSystem::OnLateUpdate() {
    Layout();
    if (!queue_.empty()) {
        std::vector<RawEvent> events;
        // Swapped out first, so an event queued during a callback waits for the next frame instead
        // of growing the vector under the loop.
        events.swap(queue_);
        for (const RawEvent& e : events) Handle(e);
    }
    if (!navQueue_.empty()) {
        std::vector<RawEvent> events;
        events.swap(navQueue_);
        for (const RawEvent& e : events) {
            // The key before may have opened or closed a panel, and the next one must be judged
            // against the controls that are there now.
            if (stale_) Layout();
            HandleNavigation(e);
        }
    }
    // Presses and hover are settled before the last layout because both call into controls, which
    // may change what is placed. Focus, quads and the focus frame then all come from that one
    // layout.
    Revalidate();
    UpdateHover();
    Layout();
    KeepFocusInScope();
    BuildDrawList();
    AppendFocusFrame();
}

void UiSystem::Handle(const RawEvent& event) {
    if (auto* b = std::get_if<PointerButtonEvent>(&event)) {
        const Vec2 at{b->x, b->y};
        // A button that presses nothing still shows that there is a mouse and where it is, which
        // hover and the wheel need.
        hasMouse_ = true;
        mouse_ = at;
        if (b->button != 0) return;
        // Releases are handled even while the cursor is locked, so a press made before the lock
        // still ends. Only new presses are refused.
        if (!b->down)
            Release(PointerEventData::kMousePointer, false, at);
        else if (!Input::CursorLocked())
            Press(PointerEventData::kMousePointer, false, at);
    } else if (auto* m = std::get_if<PointerMoveEvent>(&event)) {
        hasMouse_ = true;
        mouse_ = {m->x, m->y};
        Move(PointerEventData::kMousePointer, false, mouse_);
    } else if (auto* t = std::get_if<TouchEvent>(&event)) {
        const Vec2 at{t->x, t->y};
        switch (t->phase) {
            case TouchEvent::Phase::Began:
                Press(t->fingerId, true, at);
                break;
            case TouchEvent::Phase::Moved:
                Move(t->fingerId, true, at);
                break;
            case TouchEvent::Phase::Ended:
                Release(t->fingerId, true, at);
                break;
            case TouchEvent::Phase::Cancelled:
                Cancel(t->fingerId, true);
                break;
        }
    } else if (auto* f = std::get_if<FocusEvent>(&event)) {
        // The releases of held pointers may never arrive once the window has lost focus. Cancel
        // takes each entry out of pointers_ before its callbacks run, so the loop goes on to the
        // next.
        if (!f->gained)
            while (!pointers_.empty()) Cancel(pointers_.back().id, pointers_.back().touch);
    } else if (auto* w = std::get_if<WheelEvent>(&event)) {
        if (!hasMouse_ || Input::CursorLocked() || w->y == 0) return;
        // Up (away) shows what is above.
        if (ScrollRect* s = Resolve(mouse_).scroll.Get()) s->ScrollBy(-w->y * kWheelStep);
        stale_ = true;
    }
}

// The id alone is not enough, since a finger's number could equal the one used for the mouse.
UiSystem::Pointer* UiSystem::Find(int64_t id, bool touch) {
    for (Pointer& p : pointers_)
        if (p.id == id && p.touch == touch) return &p;
    return nullptr;
}

PointerEventData UiSystem::EventFor(const Pointer& p, Vec2 at, Vec2 delta) const {
    return {p.id, p.touch, at, delta, p.press};
}

template <class F>
void UiSystem::Dispatch(const std::vector<Ref<Component>>& targets, const char* what, F&& call) {
    // Each Ref is looked up just before its call, because the callback of an earlier target can
    // destroy or disable a later one.
    for (const Ref<Component>& r : targets) {
        Component* c = r.Get();
        // A target hidden meanwhile has tidied up in its OnDisable.
        if (!c || !c->IsActiveAndEnabled()) continue;
        auto* t = dynamic_cast<PointerTarget*>(c);
        Runtime::Guard(c, what, [&] { call(*t); });
    }
    stale_ = true;
}

void UiSystem::Press(int64_t id, bool touch, Vec2 at) {
    // A second press of one pointer means its release never came.
    if (Find(id, touch)) Cancel(id, touch);
    Hit hit = Resolve(at);
    // A press on nothing, or on a picture with neither a control nor a scroll view around it, is
    // not tracked, so its later moves and release find no pointer and do nothing.
    if (!hit.object && !hit.scroll) return;
    Pointer p;
    p.id = id;
    p.touch = touch;
    p.press = p.last = at;
    p.object = hit.object;
    p.targets = std::move(hit.targets);
    p.scroll = hit.scroll;
    // Stored before any callback runs, so a listener that cancels this pointer finds it. The calls
    // below use the local copy, which stays valid if pointers_ changes.
    pointers_.push_back(p);
    // A control pressed is the one the keys go on from; the frame is for the keys' own use.
    showFocus_ = false;
    for (const Ref<Component>& t : p.targets)
        if (auto* nav = dynamic_cast<Navigable*>(t.Get()); nav && nav->AcceptsFocus())
            Focus(t.Get());
    const PointerEventData data = EventFor(p, at, {0, 0});
    Dispatch(p.targets, "OnPointerDown", [&](PointerTarget& t) { t.OnPointerDown(data); });
}

void UiSystem::Move(int64_t id, bool touch, Vec2 at) {
    Pointer* p = Find(id, touch);
    if (!p) return;
    const Vec2 delta = at - p->last;
    // Without movement there is no drag call, which also covers the Move that Release makes for a
    // finger lifted where it last was.
    if (delta.x == 0 && delta.y == 0) return;
    p->last = at;
    if (p->dragging) {
        if (ScrollRect* s = p->scroll.Get()) s->DragBy(delta);
        stale_ = true;
        return;
    }
    // Measured from the press and not from the last move, so slow travel adds up: ten moves of 2
    // pixels in one direction count as 20.
    if (ScrollRect* s = p->scroll.Get(); s && glm::length(at - p->press) > kDragThreshold) {
        bool passes = true;
        // A single target that wants the drag for itself keeps the pointer from scrolling. With no
        // targets at all, nothing objects and the scroll view takes over.
        for (const Ref<Component>& r : p->targets)
            if (Component* c = r.Get())
                passes = passes && dynamic_cast<PointerTarget*>(c)->PassesDragToScroll();
        if (passes) {
            CancelTargets(*p);
            p->dragging = true;
            // Nothing has scrolled since the press, so the first step makes up the whole distance:
            // pressed at y 100 and now at 115, it drags by 15. Later moves add only their own
            // delta.
            s->DragBy(at - p->press);
            stale_ = true;
            return;
        }
    }
    const PointerEventData data = EventFor(*p, at, delta);
    Dispatch(p->targets, "OnPointerDrag", [&](PointerTarget& t) { t.OnPointerDrag(data); });
}

void UiSystem::Release(int64_t id, bool touch, Vec2 at) {
    if (!Find(id, touch)) return;
    // Plays the last stretch as a move, so a release far from the press can still turn into a
    // scroll before it is taken for a click.
    Move(id, touch, at);
    Pointer* p = Find(id, touch);
    if (!p->dragging && !p->targets.empty()) {
        const Hit hit = Resolve(at);
        // Inside means that the topmost hit is still the pressed object and its groups allow
        // interaction. After sliding onto another button, the first one gets OnPointerUp with
        // inside false and the second gets nothing.
        const bool inside = hit.usable && hit.object == p->object.Get();
        const PointerEventData data = EventFor(*p, at, {0, 0});
        // Copied out first: a listener may press or release other pointers.
        std::vector<Ref<Component>> targets = p->targets;
        std::erase_if(pointers_, [&](const Pointer& q) { return q.id == id && q.touch == touch; });
        Dispatch(targets, "OnPointerUp", [&](PointerTarget& t) { t.OnPointerUp(data, inside); });
        return;
    }
    std::erase_if(pointers_, [&](const Pointer& q) { return q.id == id && q.touch == touch; });
}

void UiSystem::Cancel(int64_t id, bool touch) {
    Pointer* p = Find(id, touch);
    if (!p) return;
    Pointer gone = *p;
    // Taken out before the callbacks run, which work on the copy, so a listener cancelling the
    // same pointer again finds nothing.
    std::erase_if(pointers_, [&](const Pointer& q) { return q.id == id && q.touch == touch; });
    CancelTargets(gone);
}

void UiSystem::CancelTargets(Pointer& p) {
    std::vector<Ref<Component>> targets;
    // Emptying the list first means that no target hears of the cancel twice or gets an
    // OnPointerUp after it. A pointer that is still tracked can go on scrolling without targets.
    targets.swap(p.targets);
    const PointerEventData data = EventFor(p, p.last, {0, 0});
    Dispatch(targets, "OnPointerCancel", [&](PointerTarget& t) { t.OnPointerCancel(data); });
}

// Ends presses whose control stopped being usable while held, which no input event reports. The
// pointer stays tracked without targets, so its scroll view can still follow it.
void UiSystem::Revalidate() {
    for (size_t i = 0; i < pointers_.size(); ++i) {
        Pointer& p = pointers_[i];
        if (p.targets.empty()) continue;
        SceneObject* o = p.object.Get();
        bool usable = o && o->ActiveInHierarchy();
        if (usable) {
            const GroupState g = CanvasGroup::StateOf(*o);
            usable = g.interactable && g.blocksRaycasts;
        }
        if (!usable) {
            CancelTargets(p);
            continue;
        }
        // One control switched off (interactable false) among several on the object.
        std::vector<Ref<Component>> dropped;
        std::erase_if(p.targets, [&](const Ref<Component>& r) {
            Component* c = r.Get();
            if (c && dynamic_cast<PointerTarget*>(c)->AcceptsPointer()) return false;
            dropped.push_back(r);
            return true;
        });
        if (!dropped.empty()) {
            const PointerEventData data = EventFor(p, p.last, {0, 0});
            Dispatch(dropped, "OnPointerCancel",
                     [&](PointerTarget& t) { t.OnPointerCancel(data); });
        }
    }
}

void UiSystem::UpdateHover() {
    SceneObject* now = nullptr;
    if (hasMouse_ && !Input::CursorLocked()) {
        // Tested every frame and not only on mouse moves, so hover is right when a control slides
        // under a resting mouse or a panel covers it.
        Hit hit = Resolve(mouse_);
        if (hit.usable) now = hit.object;
    }
    SceneObject* before = hovered_.Get();
    if (now == before) return;
    if (before)
        for (Button* b : before->GetComponents<Button>()) b->SetHovered(false);
    if (now)
        for (Button* b : now->GetComponents<Button>()) b->SetHovered(true);
    hovered_ = now;
}

// ---------------------------------------------------------------- keys and pad

std::vector<const UiSystem::NavEntry*> UiSystem::Scope() const {
    // The controls that keys may act on: those of the highest layer that has any. With controls on
    // layers 0, 1 and 1 it returns the last two, and if that canvas is inert it returns none
    // rather than falling back to layer 0.
    std::vector<const NavEntry*> scope;
    int top = -1;
    for (const NavEntry& n : navigables_) top = std::max(top, n.layer);
    for (const NavEntry& n : navigables_)
        if (n.layer == top && n.control && !n.inert) scope.push_back(&n);
    return scope;
}

// Asks about the scope KeepFocusInScope last recorded, not the current one. If one key opens a
// panel and a second follows in the same frame, the panel's controls are in scope but not in
// shownScope_, so the second cannot press one unseen.
bool UiSystem::WasShown(const Component* control) const {
    return std::any_of(shownScope_.begin(), shownScope_.end(),
                       [&](const Ref<Component>& r) { return r.Get() == control; });
}

void UiSystem::HandleNavigation(const RawEvent& event) {
    enum class Act { None, Up, Down, Left, Right, Next, Submit, Cancel } act = Act::None;
    if (auto* k = std::get_if<KeyEvent>(&event)) {
        // Noted for both press and release, and before the cursor lock is checked, so Tab knows
        // its direction even if Shift went down during play.
        if (k->key == KeyCode::LeftShift || k->key == KeyCode::RightShift) shiftHeld_ = k->down;
        if (!k->down) return;
        switch (k->key) {
            case KeyCode::UpArrow:
                act = Act::Up;
                break;
            case KeyCode::DownArrow:
                act = Act::Down;
                break;
            case KeyCode::LeftArrow:
                act = Act::Left;
                break;
            case KeyCode::RightArrow:
                act = Act::Right;
                break;
            case KeyCode::Tab:
                act = Act::Next;
                break;
            case KeyCode::Return:
                act = Act::Submit;
                break;
            case KeyCode::Escape:
                act = Act::Cancel;
                break;
            default:
                return;
        }
    } else if (auto* g = std::get_if<GamepadButtonEvent>(&event)) {
        if (!g->down) return;
        switch (g->button) {
            case GamepadButton::DPadUp:
                act = Act::Up;
                break;
            case GamepadButton::DPadDown:
                act = Act::Down;
                break;
            case GamepadButton::DPadLeft:
                act = Act::Left;
                break;
            case GamepadButton::DPadRight:
                act = Act::Right;
                break;
            case GamepadButton::South:
                act = Act::Submit;
                break;
            case GamepadButton::East:
                act = Act::Cancel;
                break;
            default:
                return;
        }
    }
    // A locked cursor means play: the keys are the game's.
    if (act == Act::None || Input::CursorLocked()) return;
    const std::vector<const NavEntry*> scope = Scope();
    if (scope.empty()) return;
    Component* focused = focused_.Get();
    const auto inScope = std::find_if(
        scope.begin(), scope.end(), [&](const NavEntry* n) { return n->control.Get() == focused; });
    // Null when nothing is focused or the focus lies outside the scope. Arrows and Tab then only
    // place the focus, and Submit does nothing.
    const NavEntry* current = inScope == scope.end() ? nullptr : *inScope;
    // What acts must have been on screen when the player pressed.
    const bool seen = current && WasShown(current->control.Get());
    stale_ = true;
    switch (act) {
        case Act::Up:
        case Act::Down:
        case Act::Left:
        case Act::Right: {
            showFocus_ = true;
            const NavDirection d = act == Act::Up     ? NavDirection::Up
                                   : act == Act::Down ? NavDirection::Down
                                   : act == Act::Left ? NavDirection::Left
                                                      : NavDirection::Right;
            if (!current) {
                KeepFocusInScope();
                return;
            }
            // The focused control is offered the arrow first, and the focus moves only if it makes
            // no use of it.
            bool used = false;
            Runtime::Guard(current->control.Get(), "Navigate",
                           [&] { used = current->nav->Navigate(d); });
            if (!used) MoveFocus(d, scope);
            return;
        }
        case Act::Next: {
            showFocus_ = true;
            if (!current) {
                KeepFocusInScope();
                return;
            }
            const int n = static_cast<int>(scope.size());
            const int at = static_cast<int>(inScope - scope.begin());
            // Steps through the scope in layout order and wraps. Adding n - 1 goes back one
            // without a negative index: with four controls and the focus on 0, Tab gives 1 and
            // Shift+Tab gives (0 + 3) % 4 = 3.
            Focus(scope[(at + (shiftHeld_ ? n - 1 : 1)) % n]->control.Get());
            return;
        }
        case Act::Submit:
            showFocus_ = true;
            if (seen)
                Runtime::Guard(current->control.Get(), "Submit", [&] { current->nav->Submit(); });
            return;
        case Act::Cancel: {
            // The focused control may use the cancel itself. Otherwise the first control in the
            // scope that is marked as cancel and was on screen is submitted, as if the player had
            // chosen it.
            if (seen) {
                bool used = false;
                Runtime::Guard(current->control.Get(), "Dismiss",
                               [&] { used = current->nav->Dismiss(); });
                if (used) return;
            }
            for (const NavEntry* e : scope) {
                if (!e->nav->IsCancel() || !WasShown(e->control.Get())) continue;
                Runtime::Guard(e->control.Get(), "Submit", [&] { e->nav->Submit(); });
                return;
            }
            return;
        }
        case Act::None:
            return;
    }
}

void UiSystem::MoveFocus(NavDirection direction, const std::vector<const NavEntry*>& scope) {
    const NavEntry* from = nullptr;
    for (const NavEntry* e : scope)
        if (e->control.Get() == focused_.Get()) from = e;
    if (!from) return;
    const Vec2 origin = from->rect.Center();
    const Vec2 axis = direction == NavDirection::Up     ? Vec2{0, 1}
                      : direction == NavDirection::Down ? Vec2{0, -1}
                      : direction == NavDirection::Left ? Vec2{-1, 0}
                                                        : Vec2{1, 0};
    const NavEntry* best = nullptr;
    float bestScore = 0;
    for (const NavEntry* e : scope) {
        if (e == from) continue;
        const Vec2 d = e->rect.Center() - origin;
        const float along = d.x * axis.x + d.y * axis.y;
        // Controls behind, level with or at most a pixel ahead do not count, so nearly aligned
        // neighbours in a row ignore Up and Down. With no candidate the focus stays, without
        // wrapping.
        if (along <= 1) continue;
        // Straight ahead beats nearer but off to the side.
        const float across = std::abs(d.x * axis.y - d.y * axis.x);
        // Sideways distance weighs double. Going right, a control 100 ahead on the line scores
        // 100, and one 60 ahead but 30 to the side scores 60 + 2 * 30 = 120, so the first wins.
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = e;
            bestScore = score;
        }
    }
    if (best) Focus(best->control.Get());
}

void UiSystem::Focus(Component* control) {
    Component* before = focused_.Get();
    if (control == before) return;
    if (before)
        if (auto* nav = dynamic_cast<Navigable*>(before))
            Runtime::Guard(before, "SetFocused", [&] { nav->SetFocused(false); });
    // Changed between the two calls, so the old control has let go and the new one is already the
    // focus when it is told.
    focused_ = control;
    if (control)
        if (auto* nav = dynamic_cast<Navigable*>(control))
            Runtime::Guard(control, "SetFocused", [&] { nav->SetFocused(true); });
    stale_ = true;
}

// Needs a current layout, since it reads the scope from navigables_. It tries in turn the focus as
// it is, the control that led into a panel now gone, the control this canvas last had focused, and
// the canvas's starting control.
void UiSystem::KeepFocusInScope() {
    const std::vector<const NavEntry*> scope = Scope();
    // Refilled before anything else because the WasShown calls below ask about the new scope, not
    // the previous one.
    shownScope_.clear();
    for (const NavEntry* e : scope) shownScope_.push_back(e->control);
    Component* focused = focused_.Get();
    if (scope.empty()) {
        // Only the focus is dropped. openers_ and focusByRoot_ stay, so the player gets the old
        // place back when a scope returns.
        Focus(nullptr);
        return;
    }
    SceneObject* root = scope.front()->root.Get();
    // What each canvas has focused, as soon as it is focused.
    auto focusOnCanvas = [&](Component* control) {
        Focus(control);
        // Leaves one remembered control per canvas and drops the entries of canvases that are
        // gone.
        std::erase_if(focusByRoot_,
                      [&](const auto& f) { return !f.first || f.first.Get() == root; });
        if (control) focusByRoot_.emplace_back(root, control);
    };
    if (focused && WasShown(focused)) {
        focusOnCanvas(focused);
        return;
    }
    std::erase_if(openers_, [](const auto& o) { return !o.first || !o.second; });
    // Back from a submenu: the newest opener on screen again, and the ones opened after it
    // (their submenus are gone too).
    for (auto it = openers_.rbegin(); it != openers_.rend(); ++it) {
        if (it->first.Get() != root || !WasShown(it->second.Get())) continue;
        Component* opener = it->second.Get();
        // A reverse iterator's base lies one past its element, so std::prev gives the opener
        // itself. With openers A, B, C and only B back on screen, B and C are erased and A stays
        // for the next step out.
        openers_.erase(std::prev(it.base()), openers_.end());
        focusOnCanvas(opener);
        return;
    }
    // Into a submenu: the control that went remembers where to come back to.
    const bool sameCanvas =
        focused && std::any_of(focusByRoot_.begin(), focusByRoot_.end(), [&](const auto& f) {
            return f.first.Get() == root && f.second.Get() == focused;
        });
    // Stored only when the focus was on this same canvas, where one panel replaced another. For a
    // separate canvas opening on top, focusByRoot_ already holds the way back.
    if (sameCanvas) openers_.emplace_back(root, focused);
    const NavEntry* first = nullptr;
    for (const NavEntry* e : scope)
        if (!first || (e->nav->IsFirstFocus() && !first->nav->IsFirstFocus())) first = e;
    // A panel the player comes back to has the focus where they left it.
    Component* next = first->control.Get();
    for (const auto& [canvas, control] : focusByRoot_)
        if (canvas.Get() == root && WasShown(control.Get())) next = control.Get();
    focusOnCanvas(next);
}

void UiSystem::AppendFocusFrame() {
    if (!showFocus_) return;
    Component* focused = focused_.Get();
    const NavEntry* entry = nullptr;
    for (const NavEntry& n : navigables_)
        if (n.control.Get() == focused) entry = &n;
    if (!entry) return;
    const ScreenRect r = entry->rect;
    // The frame is 4% of the shorter side but at least 2 pixels: a control of 200 by 100 gets 4,
    // and one 30 high rounds 1.2 down to 1 and gets 2.
    const float t = std::max(2.0f, std::round(std::min(r.width, r.height) * 0.04f));
    const Color color{0.96f, 0.78f, 0.45f, 1};
    // The strips lie just outside the control. The bottom and top ones reach t past each end to
    // fill the corners, and the left and right ones span only the height, so none overlap.
    const ScreenRect sides[] = {{r.x - t, r.y - t, r.width + 2 * t, t},
                                {r.x - t, r.Top(), r.width + 2 * t, t},
                                {r.x - t, r.y, t, r.height},
                                {r.x + r.width, r.y, t, r.height}};
    for (const ScreenRect& side : sides) {
        // Left plain white and unclipped, so the frame is not cut by a scroll view's mask. It must
        // be added after BuildDrawList, which clears the quads, and so lies on top of everything.
        UiDrawQuad q;
        q.rect = side;
        q.color = color;
        q.source = focused;
        drawList_.quads.push_back(q);
    }
}

}  // namespace Engine
