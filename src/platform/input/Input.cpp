/*
 * Gathers raw device events and queued on-screen actions into per-frame state, which the static
 * functions read through `current`. OnFrameBegin clears what lasts one frame and applies the
 * queued actions; OnRawEvent then adds the frame's events, so it has to run after OnFrameBegin or
 * its results are wiped. Keys and buttons share one mechanism, Press and Release on a Hold with a
 * bit per holder. The axes are computed from that state on demand by Raw, and AdvanceSmoothing
 * filters them once per frame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Engine {
namespace {

// The instance the static functions read: the one constructed last, or null, in which case they
// return neutral values and the setters do nothing.
Input* current = nullptr;

// In the order of Input::Axis: AxisIndex returns a position in this array, which its callers cast
// to Axis.
constexpr std::string_view kAxisNames[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

// Close enough to count as arrived: smoothing then lands exactly on the raw value.
constexpr float kSettleTolerance = 1e-4f;

// Rescales what lies beyond the dead zone so that the output starts at 0 instead of jumping to
// 0.15. With a zone of 0.15, an input of 0.575 gives 0.425 / 0.85 = 0.5, and -0.575 gives -0.5.
float DeadZone(float v) {
    float a = std::fabs(v);
    if (a <= Input::kStickDeadZone) return 0.0f;
    float stretched = std::min((a - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone), 1.0f);
    return v < 0 ? -stretched : stretched;
}

}  // namespace

// ---------------------------------------------------------------- facade

Input* Input::Instance() {
    return current;
}

bool Input::GetKey(KeyCode key) {
    const Input* in = current;
    const Hold* h = in ? in->KeySlot(key) : nullptr;
    return h && h->holders != 0;
}

bool Input::GetKeyDown(KeyCode key) {
    const Input* in = current;
    const Hold* h = in ? in->KeySlot(key) : nullptr;
    return h && h->down;
}

bool Input::GetKeyUp(KeyCode key) {
    const Input* in = current;
    const Hold* h = in ? in->KeySlot(key) : nullptr;
    return h && h->up;
}

bool Input::GetMouseButton(int button) {
    if (!current || button < 0 || button >= kPointerButtons) return false;
    return current->buttons_[button].holders != 0;
}

bool Input::GetMouseButtonDown(int button) {
    if (!current || button < 0 || button >= kPointerButtons) return false;
    return current->buttons_[button].down;
}

bool Input::GetMouseButtonUp(int button) {
    if (!current || button < 0 || button >= kPointerButtons) return false;
    return current->buttons_[button].up;
}

Vec2 Input::MousePosition() {
    return current ? current->pointer_ : Vec2{0, 0};
}

Vec2 Input::MouseDelta() {
    return current ? current->pointerDelta_ : Vec2{0, 0};
}

bool Input::AnyPressThisFrame() {
    return current && current->anyPress_;
}

Vec2 Input::MouseScrollDelta() {
    return current ? current->wheelDelta_ : Vec2{0, 0};
}

int Input::TouchCount() {
    return current ? static_cast<int>(current->touches_.size()) : 0;
}

Touch Input::GetTouch(int index) {
    // Without an instance TouchCount() is 0, so every index throws here and `current` is not null
    // below.
    if (index < 0 || index >= TouchCount())
        throw std::out_of_range("touch index " + std::to_string(index) + " of " +
                                std::to_string(TouchCount()));
    return current->touches_[index];
}

float Input::GetAxis(std::string_view name) {
    if (!current) return 0.0f;
    int axis = current->AxisIndex(name);
    return axis < 0 ? 0.0f : current->Smoothed(static_cast<Axis>(axis));
}

float Input::GetAxisRaw(std::string_view name) {
    if (!current) return 0.0f;
    int axis = current->AxisIndex(name);
    return axis < 0 ? 0.0f : current->Raw(static_cast<Axis>(axis));
}

InputDevice Input::LastDevice() {
    return current ? current->lastDevice_ : InputDevice::None;
}

bool Input::CursorLocked() {
    return current && current->cursorLocked_;
}

void Input::SetCursorLock(bool locked) {
    if (current) current->cursorLocked_ = locked;
}

bool Input::Captured() {
    return current && current->captured_;
}

void Input::SetCaptured(bool captured) {
    // Setting the same state again must not release anything a second time.
    if (!current || current->captured_ == captured) return;
    current->captured_ = captured;
    if (captured) {
        // Held keys and buttons report "up" through this, while touches vanish without an Ended
        // phase. Ending the capture restores nothing: a key still held down counts again only with
        // its next press event.
        current->ReleaseDevices();
        current->touches_.clear();
    }
}

float Input::GamepadLookRate() {
    return current ? current->gamepadLookRate_ : kDefaultGamepadLookRate;
}

void Input::SetGamepadLookRate(float axisUnitsPerFrame) {
    if (current) current->gamepadLookRate_ = axisUnitsPerFrame;
}

void Input::SetVirtualStick(Vec2 value) {
    if (current)
        current->Queue({VirtualAction::Stick,
                        {std::clamp(value.x, -1.0f, 1.0f), std::clamp(value.y, -1.0f, 1.0f)}});
}

// The stick as last applied by OnFrameBegin; a value just passed to SetVirtualStick shows up here
// from the next frame on.
Vec2 Input::VirtualStick() {
    return current ? current->virtualStick_ : Vec2{0, 0};
}

void Input::AddVirtualLook(Vec2 pixels) {
    if (current) current->Queue({VirtualAction::Look, pixels});
}

void Input::PressVirtualKey(KeyCode key) {
    if (current) current->Queue({VirtualAction::KeyPress, {0, 0}, key});
}

void Input::ReleaseVirtualKey(KeyCode key) {
    if (current) current->Queue({VirtualAction::KeyRelease, {0, 0}, key});
}

void Input::PressVirtualPrimary() {
    if (current) current->Queue({VirtualAction::PrimaryTap});
}

// ---------------------------------------------------------------- the subsystem

Input::Input() {
    current = this;
}

Input::~Input() {
    // A newer instance may have taken over `current`; destroying the older one must not disconnect
    // it.
    if (current == this) current = nullptr;
}

void Input::OnFrameBegin() {
    // The last frame's smoothing step happens even if nobody read an axis then, so the
    // filter does not depend on who reads it.
    AdvanceSmoothing();
    // Comes after the smoothing step above, which still needs the old frame's number, duration and
    // deltas. On the very first call both frame counters are 0, so that step does nothing.
    ++frame_;
    // Unscaled time keeps the axis smoothing running while the time scale is 0.
    frameDt_ = Runtime::HasCurrent() ? Time::UnscaledDeltaTime() : 0.0f;

    // Only the edges are cleared; `holders` carries over, so a key stays held across frames
    // without new events.
    for (auto& k : keys_) k.down = k.up = false;
    for (auto& b : buttons_) b.down = b.up = false;
    pointerDelta_ = lockedPointerDelta_ = virtualLook_ = wheelDelta_ = Vec2{0, 0};
    anyPress_ = false;

    // Touches that ended last frame have been visible for that whole frame and can go now. This
    // has to precede the deferred ends below, which would otherwise be removed before anyone saw
    // them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2{0, 0};
    }
    // Delivers the ends OnTouch held back. It follows the reset to Stationary, which would
    // overwrite the phase set here.
    for (auto& end : endsNextFrame_) {
        for (auto& t : touches_) {
            if (t.fingerId != end.fingerId) continue;
            t.phase = end.phase;
            t.deltaPosition = end.position - t.position;
            t.position = end.position;
        }
    }
    endsNextFrame_.clear();

    // Applied after the clearing above, so that the edges and look motion they produce last
    // through this frame.
    std::vector<VirtualAction> actions;
    actions.swap(queued_);
    for (auto& a : actions) ApplyVirtual(a);
}

void Input::OnRawEvent(const RawEvent& event) {
    // Focus events pass even while captured, so that losing the focus still releases the devices.
    if (captured_ && !std::holds_alternative<FocusEvent>(event)) return;
    if (auto* k = std::get_if<KeyEvent>(&event); k && k->down) anyPress_ = true;
    if (auto* b = std::get_if<PointerButtonEvent>(&event); b && b->down) anyPress_ = true;
    if (auto* t = std::get_if<TouchEvent>(&event); t && t->phase == TouchEvent::Phase::Began)
        anyPress_ = true;
    if (auto* g = std::get_if<GamepadButtonEvent>(&event); g && g->down) anyPress_ = true;
    NoteDevice(event);
    if (auto* k = std::get_if<KeyEvent>(&event)) {
        // A repeated key-down event sets the same holder bit again and gives no new "down", see
        // Press. Keys without a slot still counted for `anyPress_` above.
        if (Hold* h = KeySlot(k->key)) k->down ? Press(*h, kByDevice) : Release(*h, kByDevice);
    } else if (auto* m = std::get_if<PointerMoveEvent>(&event)) {
        OnPointerMove({m->x, m->y});
    } else if (auto* b = std::get_if<PointerButtonEvent>(&event)) {
        // The button event carries its own position; taking it first makes MousePosition() match
        // the place of the click.
        OnPointerMove({b->x, b->y});
        if (b->button >= 0 && b->button < kPointerButtons)
            b->down ? Press(buttons_[b->button], kByDevice)
                    : Release(buttons_[b->button], kByDevice);
    } else if (auto* t = std::get_if<TouchEvent>(&event)) {
        OnTouch(*t);
    } else if (auto* g = std::get_if<GamepadButtonEvent>(&event)) {
        // The loop runs through all bindings because one button may stand for several keys: South
        // presses both E and Space.
        for (const auto& binding : kGamepadKeys) {
            if (binding.button != g->button) continue;
            // Dereferenced unchecked, so every key in kGamepadKeys must have a slot.
            Hold& h = *KeySlot(binding.key);
            // Each button has its own bit: with LeftShoulder and LeftStick both down, LeftShift
            // stays held until both are let go.
            g->down ? Press(h, GamepadBit(g->button)) : Release(h, GamepadBit(g->button));
        }
    } else if (auto* w = std::get_if<WheelEvent>(&event)) {
        wheelDelta_ += Vec2{w->x, w->y};
    } else if (auto* a = std::get_if<GamepadAxisEvent>(&event)) {
        OnGamepadAxis(*a);
    } else if (auto* f = std::get_if<FocusEvent>(&event)) {
        // Releases that happen while another window has the focus never reach us.
        if (!f->gained) ReleaseDevices();
    }
}

// Releases are ignored, so letting go of a key after picking up the gamepad does not switch the
// device back. Pointer motion counts without any press.
void Input::NoteDevice(const RawEvent& event) {
    if (auto* k = std::get_if<KeyEvent>(&event)) {
        if (k->down) lastDevice_ = InputDevice::KeyboardMouse;
    } else if (auto* b = std::get_if<PointerButtonEvent>(&event)) {
        if (b->down) lastDevice_ = InputDevice::KeyboardMouse;
    } else if (std::holds_alternative<PointerMoveEvent>(event)) {
        lastDevice_ = InputDevice::KeyboardMouse;
    } else if (auto* t = std::get_if<TouchEvent>(&event)) {
        if (t->phase == TouchEvent::Phase::Began || t->phase == TouchEvent::Phase::Moved)
            lastDevice_ = InputDevice::Touch;
    } else if (auto* g = std::get_if<GamepadButtonEvent>(&event)) {
        if (g->down) lastDevice_ = InputDevice::Gamepad;
    } else if (auto* a = std::get_if<GamepadAxisEvent>(&event)) {
        // A stick resting a little off centre, or coming back to it, says nothing.
        if (DeadZone(a->value) != 0.0f) lastDevice_ = InputDevice::Gamepad;
    }
}

void Input::Press(Hold& h, uint32_t who) {
    // Only the first holder makes an edge. If the keyboard holds E and the gamepad then presses
    // it, `holders` gains a bit but `down` is not set again.
    if (h.holders == 0) h.down = true;
    h.holders |= who;
}

void Input::Release(Hold& h, uint32_t who) {
    // A release from someone who holds nothing, such as a key let go after ReleaseDevices, must
    // not report "up". `who` may carry several bits at once.
    if (!(h.holders & who)) return;
    h.holders &= ~who;
    if (h.holders == 0) h.up = true;
}

// Slots exist for key values 1 to 511; anything else gives null, which callers with arbitrary keys
// have to check.
Input::Hold* Input::KeySlot(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeySlots ? &keys_[i] : nullptr;
}

const Input::Hold* Input::KeySlot(KeyCode key) const {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeySlots ? &keys_[i] : nullptr;
}

void Input::ReleaseDevices() {
    // Every bit except the on-screen one: a key held by keyboard and on-screen button alike stays
    // held and reports no "up".
    uint32_t devices = ~kByVirtual;
    for (auto& k : keys_) Release(k, devices);
    for (auto& b : buttons_) Release(b, devices);
    // Stick values persist between events, so without this a deflected stick would keep steering.
    // They stay 0 until the next axis event.
    leftStick_ = rightStick_ = Vec2{0, 0};
}

void Input::OnPointerMove(Vec2 position) {
    // The first position only sets the reference; measured from the initial (0, 0) it would show
    // up as a large jump.
    if (hasPointer_) {
        Vec2 d = position - pointer_;
        pointerDelta_ += d;
        // The lock is tested per event, so motion made before the lock was set within a frame does
        // not reach the look axes.
        if (cursorLocked_) lockedPointerDelta_ += d;
    }
    pointer_ = position;
    hasPointer_ = true;
}

void Input::OnTouch(const TouchEvent& e) {
    const Vec2 at{e.x, e.y};
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == e.fingerId; });
    switch (e.phase) {
        case TouchEvent::Phase::Began:
            // A finger that begins again replaces its old entry and goes to the end, which keeps
            // the list in order of beginning.
            if (it != touches_.end()) touches_.erase(it);
            touches_.push_back({e.fingerId, TouchPhase::Began, at, {0, 0}});
            break;
        case TouchEvent::Phase::Moved:
            if (it == touches_.end()) {
                // The finger came down before we were listening: it begins now.
                touches_.push_back({e.fingerId, TouchPhase::Began, at, {0, 0}});
                break;
            }
            // Several moves in a frame add up: x going from 10 to 14 to 20 gives a delta of 10.
            it->deltaPosition += at - it->position;
            it->position = at;
            // A touch that began this frame stays Began even if it also moves, so its beginning is
            // not lost.
            if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
            break;
        case TouchEvent::Phase::Ended:
        case TouchEvent::Phase::Cancelled: {
            TouchPhase phase =
                e.phase == TouchEvent::Phase::Ended ? TouchPhase::Ended : TouchPhase::Canceled;
            if (it == touches_.end()) break;
            if (it->phase == TouchPhase::Began) {
                // A tap within one frame: show its beginning now and its end next frame, so
                // that both are seen.
                endsNextFrame_.push_back({e.fingerId, phase, at, {0, 0}});
                break;
            }
            it->deltaPosition += at - it->position;
            it->position = at;
            it->phase = phase;
            break;
        }
    }
}

// Stores the latest deflection per axis. Unlike pointer motion it is not cleared each frame,
// because a stick held still need not send new events. The triggers feed no axis.
void Input::OnGamepadAxis(const GamepadAxisEvent& e) {
    switch (e.axis) {
        case GamepadAxis::LeftX:
            leftStick_.x = DeadZone(e.value);
            break;
        case GamepadAxis::LeftY:
            leftStick_.y = DeadZone(e.value);
            break;
        case GamepadAxis::RightX:
            rightStick_.x = DeadZone(e.value);
            break;
        case GamepadAxis::RightY:
            rightStick_.y = DeadZone(e.value);
            break;
        case GamepadAxis::LeftTrigger:
        case GamepadAxis::RightTrigger:
            break;
    }
}

void Input::Queue(VirtualAction a) {
    queued_.push_back(a);
}

void Input::ApplyVirtual(const VirtualAction& a) {
    switch (a.kind) {
        case VirtualAction::Stick:
            virtualStick_ = a.value;
            break;
        case VirtualAction::Look:
            // Drags queued during one frame add up, whereas for the stick above the last value
            // wins.
            virtualLook_ += a.value;
            break;
        case VirtualAction::KeyPress:
            if (Hold* h = KeySlot(a.key)) Press(*h, kByVirtual);
            break;
        case VirtualAction::KeyRelease:
            if (Hold* h = KeySlot(a.key)) Release(*h, kByVirtual);
            break;
        case VirtualAction::PrimaryTap:
            // Pressing and releasing at once leaves both edges set and nothing held. If a device
            // already holds the button, neither call makes an edge and the tap has no effect.
            Press(buttons_[0], kByVirtual);
            Release(buttons_[0], kByVirtual);
            break;
    }
}

// Two keys for the same direction count once, and opposite directions cancel to 0. All four keys
// must have slots, as the lookup is not checked.
float Input::KeyAxis(KeyCode plusA, KeyCode plusB, KeyCode minusA, KeyCode minusB) const {
    auto held = [this](KeyCode k) { return KeySlot(k)->holders != 0; };
    float v = 0;
    if (held(plusA) || held(plusB)) v += 1;
    if (held(minusA) || held(minusB)) v -= 1;
    return v;
}

float Input::Raw(Axis axis) const {
    switch (axis) {
        case kHorizontal:
            // Keys and sticks add before the clamp: D with the stick at 0.5 gives 1, with the
            // stick at -0.4 it gives 0.6.
            return std::clamp(
                KeyAxis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow) +
                    leftStick_.x + virtualStick_.x,
                -1.0f, 1.0f);
        case kVertical:
            return std::clamp(
                KeyAxis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow) +
                    leftStick_.y + virtualStick_.y,
                -1.0f, 1.0f);
        case kMouseX:
            // 30 locked pixels or 10 pixels of on-screen drag make 1 unit. The stick adds its rate
            // every frame whatever the frame's length, 0.75 at full deflection by default.
            return lockedPointerDelta_.x * kMouseAxisScale + virtualLook_.x * kTouchLookAxisScale +
                   rightStick_.x * gamepadLookRate_;
        case kMouseY:
            return lockedPointerDelta_.y * kMouseAxisScale + virtualLook_.y * kTouchLookAxisScale +
                   rightStick_.y * gamepadLookRate_;
        case kAxisCount:
            break;
    }
    return 0.0f;
}

float Input::Smoothed(Axis axis) {
    AdvanceSmoothing();
    return smoothed_[axis];
}

void Input::AdvanceSmoothing() {
    // One step per frame, however many readers ask. The first read fixes the frame's result, so it
    // should come after the frame's events.
    if (smoothedFrame_ == frame_) return;
    smoothedFrame_ = frame_;
    // The share of the remaining distance covered in this frame. At 0.02 s it is 1 - exp(-0.5),
    // about 0.39, so a raw value of 1 reads 0.39, then 0.63. For a steady input, two steps of 0.01
    // s land where one of 0.02 s does. A zero duration moves nothing.
    const float follow = 1.0f - std::exp(-std::max(frameDt_, 0.0f) / kAxisSmoothing);
    for (int i = 0; i < kAxisCount; ++i) {
        const float raw = Raw(static_cast<Axis>(i));
        float& s = smoothed_[i];
        s += (raw - s) * follow;
        if (std::fabs(raw - s) <= kSettleTolerance) s = raw;
    }
}

int Input::AxisIndex(std::string_view name) {
    for (int i = 0; i < kAxisCount; ++i)
        if (kAxisNames[i] == name) return i;
    // Axes tend to be read every frame, so each unknown name is remembered and logged only the
    // first time. The list stores its own copy, as the view may not outlive the call.
    if (std::find(reportedUnknownAxes_.begin(), reportedUnknownAxes_.end(), name) ==
        reportedUnknownAxes_.end()) {
        reportedUnknownAxes_.emplace_back(name);
        Log::Error("input: there is no axis named \"" + std::string(name) + "\"");
    }
    return -1;
}

// ---------------------------------------------------------------- setup

Input& AddInput(Runtime& runtime) {
    // A second Input would take over `current` in its constructor, and the static functions would
    // no longer see the first one's state.
    if (Input* existing = runtime.GetSubsystem<Input>()) return *existing;
    return runtime.AddSubsystem<Input>();
}

}  // namespace Engine
