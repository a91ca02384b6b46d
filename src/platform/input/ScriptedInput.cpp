/*
 * Turns scripted calls into raw input events, frame by frame. A Frame handle queues closures in
 * scheduled_ under its frame number, while axis holds go to holds_ as ranges of frames. When the
 * runtime begins a frame, OnFrameBegin first runs the closures that are due and then works out one
 * value per stick from the holds. Both paths end in Emit, which notes what is held down before
 * passing the event to the runtime. Clear depends on those notes to know what to let go of.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace Engine {
namespace {

// Called before a hold or look queues anything, so a refused count leaves the script unchanged. A
// count of 0 would put a release in the frame of its press, and a negative one before it.
void RequireFrames(int frames, const char* what) {
    if (frames < 1)
        throw std::invalid_argument(std::string(what) + " needs at least one frame, not " +
                                    std::to_string(frames));
}

// The stick deflection the input layer reads back as `value` through its dead zone.
float ThroughDeadZone(float value) {
    float v = std::clamp(value, -1.0f, 1.0f);
    // Rest must stay exactly zero: the formula below would turn it into a deflection at the rim of
    // the dead zone, and Idle would not see the stick as at rest.
    if (v == 0.0f) return 0.0f;
    // Squeezes 0..1 into the range from the dead zone to 1. If the dead zone were 0.2, a value of
    // 0.5 would give 0.2 + 0.5 * 0.8 = 0.6.
    float deflection = Input::kStickDeadZone + std::fabs(v) * (1.0f - Input::kStickDeadZone);
    return std::copysign(std::min(deflection, 1.0f), v);
}

}  // namespace

// ---------------------------------------------------------------- one frame

ScriptedInput::Frame& ScriptedInput::Frame::Press(KeyCode key) {
    return Push(KeyEvent{key, true});
}

ScriptedInput::Frame& ScriptedInput::Frame::Release(KeyCode key) {
    return Push(KeyEvent{key, false});
}

ScriptedInput::Frame& ScriptedInput::Frame::Tap(KeyCode key) {
    return Press(key).Release(key);
}

ScriptedInput::Frame& ScriptedInput::Frame::Hold(KeyCode key, int frames) {
    RequireFrames(frames, "a key hold");
    Press(key);
    // The release belongs to the first frame after the hold: pressed in frame 10 for 3 frames, the
    // key is down in 10, 11 and 12 and comes up in 13.
    script_->At(frame_ + frames).Release(key);
    return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::Press(GamepadButton button) {
    return Push(GamepadButtonEvent{button, true});
}

ScriptedInput::Frame& ScriptedInput::Frame::Release(GamepadButton button) {
    return Push(GamepadButtonEvent{button, false});
}

ScriptedInput::Frame& ScriptedInput::Frame::Tap(GamepadButton button) {
    return Press(button).Release(button);
}

ScriptedInput::Frame& ScriptedInput::Frame::Hold(GamepadButton button, int frames) {
    RequireFrames(frames, "a button hold");
    Press(button);
    script_->At(frame_ + frames).Release(button);
    return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::HoldAxis(std::string_view axis, float value,
                                                     int frames) {
    RequireFrames(frames, "an axis hold");
    Stick stick;
    if (axis == "Horizontal") {
        stick = kLeftX;
    } else if (axis == "Vertical") {
        stick = kLeftY;
    } else if (axis == "Mouse X") {
        stick = kRightX;
    } else if (axis == "Mouse Y") {
        stick = kRightY;
    } else {
        throw std::invalid_argument("no axis named \"" + std::string(axis) + "\" to hold");
    }
    // Look values are divided by this rate in StickFor and then clamped to full deflection, so a
    // larger value is still accepted but gains nothing.
    if ((stick == kRightX || stick == kRightY) && std::fabs(value) > Input::GamepadLookRate())
        Log::Warning("scripted input: a look hold of " + std::to_string(value) +
                     " is beyond the pad's look rate and reads as the rate");
    // The range is half open, and nextOrder_ numbers the holds in the order they were scripted.
    // OnFrameBegin settles overlaps by that number, not by `from`.
    script_->holds_.push_back({stick, value, frame_, frame_ + frames, script_->nextOrder_++});
    return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::MovePointer(Vec2 position) {
    ScriptedInput* s = script_;
    // The closure captures the script, not this Frame, which is often a temporary that is gone by
    // the time the closure runs. pointer_ changes at play time, so a Look played later starts from
    // here.
    s->Schedule(frame_, [s, position] {
        s->pointer_ = position;
        s->Emit(PointerMoveEvent{position.x, position.y});
    });
    return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::Look(Vec2 delta, int frames) {
    RequireFrames(frames, "a look");
    ScriptedInput* s = script_;
    // One closure per frame, each adding to wherever the pointer is by then: from x = 100, a delta
    // of 4 over 3 frames gives 104, 108 and 112.
    for (int i = 0; i < frames; ++i) {
        s->Schedule(frame_ + i, [s, delta] {
            s->pointer_ += delta;
            s->Emit(PointerMoveEvent{s->pointer_.x, s->pointer_.y});
        });
    }
    return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::PressPrimary(Vec2 position) {
    ScriptedInput* s = script_;
    s->Schedule(frame_, [s, position] {
        s->pointer_ = position;
        // Button 0 is the one Emit tracks in primaryHeld_.
        s->Emit(PointerButtonEvent{0, true, position.x, position.y});
    });
    return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::ReleasePrimary(Vec2 position) {
    ScriptedInput* s = script_;
    s->Schedule(frame_, [s, position] {
        s->pointer_ = position;
        s->Emit(PointerButtonEvent{0, false, position.x, position.y});
    });
    return *this;
}

ScriptedInput::Frame& ScriptedInput::Frame::Click(Vec2 position) {
    return PressPrimary(position).ReleasePrimary(position);
}

ScriptedInput::Frame& ScriptedInput::Frame::TouchBegin(int64_t fingerId, Vec2 position) {
    return Push(TouchEvent{fingerId, TouchEvent::Phase::Began, position.x, position.y});
}

ScriptedInput::Frame& ScriptedInput::Frame::TouchMove(int64_t fingerId, Vec2 position) {
    return Push(TouchEvent{fingerId, TouchEvent::Phase::Moved, position.x, position.y});
}

ScriptedInput::Frame& ScriptedInput::Frame::TouchEnd(int64_t fingerId, Vec2 position) {
    return Push(TouchEvent{fingerId, TouchEvent::Phase::Ended, position.x, position.y});
}

ScriptedInput::Frame& ScriptedInput::Frame::Focus(bool gained) {
    return Push(FocusEvent{gained});
}

ScriptedInput::Frame& ScriptedInput::Frame::Quit() {
    return Push(QuitEvent{});
}

ScriptedInput::Frame& ScriptedInput::Frame::Push(const RawEvent& event) {
    ScriptedInput* s = script_;
    // The event is captured by value, since the caller's object may be gone when the frame is
    // played.
    s->Schedule(frame_, [s, event] { s->Emit(event); });
    return *this;
}

// ---------------------------------------------------------------- the script

ScriptedInput::ScriptedInput(Runtime& runtime) : runtime_(runtime) {}

ScriptedInput::Frame ScriptedInput::At(uint64_t frame) {
    const uint64_t begun = runtime_.TimeData().frameCount;
    // The current frame is refused too: with frameCount at 10, At(10) throws and At(11) is the
    // earliest accepted.
    if (frame <= begun)
        throw std::logic_error("frame " + std::to_string(frame) + " has begun already (now at " +
                               std::to_string(begun) + ")");
    return Frame(*this, frame);
}

ScriptedInput::Frame ScriptedInput::Now() {
    return Frame(*this, runtime_.TimeData().frameCount + 1);
}

ScriptedInput::Frame ScriptedInput::InFrames(int frames) {
    // Checked before the cast below, which would wrap a negative count to a huge unsigned number.
    if (frames < 0) throw std::invalid_argument("a frame in the past: " + std::to_string(frames));
    return Frame(*this, runtime_.TimeData().frameCount + 1 + static_cast<uint64_t>(frames));
}

bool ScriptedInput::Idle() const {
    // The sticks are checked as well because OnFrameBegin drops a hold during its last frame, one
    // frame before the stick is sent back to zero. Keys still held with no release scheduled do
    // not count as work left.
    return scheduled_.empty() && holds_.empty() &&
           std::all_of(std::begin(sent_), std::end(sent_), [](float v) { return v == 0.0f; });
}

void ScriptedInput::Clear() {
    // Emptied before the releases are queued, or they would be thrown away too. With no holds
    // left, the next OnFrameBegin finds no value for a deflected stick and sends zero.
    scheduled_.clear();
    holds_.clear();
    Frame next = Now();
    // Release merely schedules, so heldKeys_ itself shrinks when the next frame plays the event
    // through Emit. The loops walk copies and do not depend on that timing.
    for (KeyCode k : std::vector<KeyCode>(heldKeys_)) next.Release(k);
    for (GamepadButton b : std::vector<GamepadButton>(heldButtons_)) next.Release(b);
    for (const TouchEvent& t : std::vector<TouchEvent>(heldTouches_))
        next.TouchEnd(t.fingerId, {t.x, t.y});
    if (primaryHeld_) next.ReleasePrimary(pointer_);
}

void ScriptedInput::Schedule(uint64_t frame, Action action) {
    // The map keeps frames in ascending order and the vector keeps calls within a frame in the
    // order they were made, which is what puts the press before the release in Tap and Click.
    scheduled_[frame].push_back(std::move(action));
}

void ScriptedInput::Emit(const RawEvent& event) {
    // Keeps at most one entry per key or button: a repeated press adds nothing, and a release of
    // something not held changes nothing. The event itself is still pushed in both cases.
    auto track = [](auto& held, auto what, bool down) {
        auto it = std::find(held.begin(), held.end(), what);
        if (down && it == held.end()) held.push_back(what);
        if (!down && it != held.end()) held.erase(it);
    };
    if (auto* k = std::get_if<KeyEvent>(&event)) {
        track(heldKeys_, k->key, k->down);
    } else if (auto* b = std::get_if<GamepadButtonEvent>(&event)) {
        track(heldButtons_, b->button, b->down);
    } else if (auto* t = std::get_if<TouchEvent>(&event)) {
        // The finger's old entry goes first, so a move replaces its position instead of adding a
        // second entry, and an end leaves none. Clear then ends the touch where the finger was
        // last.
        std::erase_if(heldTouches_, [t](const TouchEvent& h) { return h.fingerId == t->fingerId; });
        if (t->phase == TouchEvent::Phase::Began || t->phase == TouchEvent::Phase::Moved)
            heldTouches_.push_back(*t);
    } else if (auto* p = std::get_if<PointerButtonEvent>(&event); p && p->button == 0) {
        primaryHeld_ = p->down;
    }
    runtime_.PushEvent(event);
}

float ScriptedInput::StickFor(Stick stick, float axisValue) const {
    if (stick == kRightX || stick == kRightY) {
        const float rate = Input::GamepadLookRate();
        // Turns a look value back into a share of full deflection: at a rate of 10, a value of 5
        // gives 0.5. A rate of zero or less leaves the stick at rest instead of dividing by it.
        axisValue = rate > 0 ? axisValue / rate : 0.0f;
    }
    return ThroughDeadZone(axisValue);
}

void ScriptedInput::OnFrameBegin() {
    const uint64_t frame = runtime_.TimeData().frameCount;
    // Events pushed here still reach the input layer in this frame: the runtime hands out
    // the queue only after every subsystem's frame start.
    while (!scheduled_.empty() && scheduled_.begin()->first <= frame) {
        // The list is taken out of the map before it runs, so a change to scheduled_ cannot
        // disturb the loop over it. Frames before the current one that are still queued are played
        // as well, oldest first.
        std::vector<Action> actions = std::move(scheduled_.begin()->second);
        scheduled_.erase(scheduled_.begin());
        for (auto& a : actions) a();
    }

    // Must follow the order of the Stick enum, because the same index picks the hold, the sent
    // value and the axis.
    static constexpr GamepadAxis kAxes[kStickCount] = {GamepadAxis::LeftX, GamepadAxis::LeftY,
                                                       GamepadAxis::RightX, GamepadAxis::RightY};
    for (int s = 0; s < kStickCount; ++s) {
        const AxisHold* latest = nullptr;
        for (const auto& h : holds_) {
            if (h.stick != s || h.from > frame || h.to <= frame) continue;
            if (!latest || h.order > latest->order) latest = &h;
        }
        const float want = latest ? StickFor(latest->stick, latest->value) : 0.0f;
        // An event goes out just on a change, so a steady hold sends one when it starts and one
        // when it ends.
        if (want != sent_[s]) {
            sent_[s] = want;
            Emit(GamepadAxisEvent{kAxes[s], want});
        }
    }
    // Drops holds that will not cover the next frame. One with `to` at 65 goes in frame 64, while
    // sent_ keeps its value until frame 65 finds no hold and sends zero.
    std::erase_if(holds_, [frame](const AxisHold& h) { return h.to <= frame + 1; });
}

ScriptedInput& AddScriptedInput(Runtime& runtime) {
    if (ScriptedInput* existing = runtime.GetSubsystem<ScriptedInput>()) return *existing;
    return runtime.AddSubsystem<ScriptedInput>(runtime);
}

}  // namespace Engine
