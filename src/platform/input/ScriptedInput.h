#pragma once
// A player's devices, played from a script: tests, headless runs and the autoplay say what
// happens on which frame, and the script hands the runtime the very RawEvents a keyboard,
// a mouse, a gamepad or a touch screen would, at the start of that frame. Game code cannot
// tell it from a player.
//
//     ScriptedInput& script = AddScriptedInput(runtime);
//     script.At(10).Press(KeyCode::E);               // E goes down in frame 10 and stays held
//     script.At(20).Release(KeyCode::E);             // ... and comes up in frame 20
//     script.Now().Tap(KeyCode::Space);              // down and up in the next frame
//     script.Now().Hold(KeyCode::LeftShift, 30);     // held for the next 30 frames
//     script.At(5).HoldAxis("Horizontal", 1.0f, 60); // frames 5..64
//     script.At(5).Click({640, 360});                // primary press and release in one frame
//
// Frames are numbered as Time::FrameCount() numbers them: the first frame a runtime steps
// is frame 1. What is scripted for a frame reaches the game in that frame's events, in the
// order it was scripted, so FixedUpdate and Update of that frame already see it.
//
// How the axes are played: "Horizontal" and "Vertical" through the gamepad's left stick,
// "Mouse X" and "Mouse Y" through its right stick (so a look hold is limited to the pad's
// look rate and works with the cursor free too; for mouse-like look use Look, which moves
// the pointer and so counts only while the cursor is locked). When two holds of one axis
// overlap, the one that started last wins while it lasts.

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/RawEvent.h"
#include "platform/core/Runtime.h"

namespace Engine {

class ScriptedInput : public Subsystem {
public:
    // What happens in one frame; every call returns the same frame for chaining.
    class Frame {
    public:
        Frame& Press(KeyCode key);
        Frame& Release(KeyCode key);
        Frame& Tap(KeyCode key);               // down and up in this frame
        Frame& Hold(KeyCode key, int frames);  // down now, up `frames` frames later
        Frame& Press(GamepadButton button);
        Frame& Release(GamepadButton button);
        Frame& Tap(GamepadButton button);
        Frame& Hold(GamepadButton button, int frames);
        // One of "Horizontal", "Vertical", "Mouse X", "Mouse Y" (std::invalid_argument
        // otherwise) reads `value` for `frames` frames from this one.
        Frame& HoldAxis(std::string_view axis, float value, int frames);
        Frame& MovePointer(Vec2 position);
        // The pointer moves by `delta` pixels in each of `frames` frames from this one.
        Frame& Look(Vec2 delta, int frames = 1);
        Frame& PressPrimary(Vec2 position);
        Frame& ReleasePrimary(Vec2 position);
        Frame& Click(Vec2 position);  // press and release in this frame
        Frame& TouchBegin(int64_t fingerId, Vec2 position);
        Frame& TouchMove(int64_t fingerId, Vec2 position);
        Frame& TouchEnd(int64_t fingerId, Vec2 position);
        Frame& Focus(bool gained);
        Frame& Quit();
        // Anything else a device can say.
        Frame& Push(const RawEvent& event);

        uint64_t Number() const { return frame_; }

    private:
        friend class ScriptedInput;
        Frame(ScriptedInput& script, uint64_t frame) : script_(&script), frame_(frame) {}
        ScriptedInput* script_;
        uint64_t frame_;
    };

    explicit ScriptedInput(Runtime& runtime);

    // The frame numbered `frame`; std::logic_error if that frame has begun already.
    Frame At(uint64_t frame);
    // The next frame the runtime will begin.
    Frame Now();
    // The frame `frames` after the next one (InFrames(0) is Now()).
    Frame InFrames(int frames);

    // Nothing is left to play: no scheduled event, no axis hold, every stick at rest.
    bool Idle() const;
    // Forgets what has not happened yet and, in the next frame, lets go of every key,
    // button, primary press and touch the script still holds; the sticks return to rest.
    void Clear();

    void OnFrameBegin() override;

private:
    enum Stick { kLeftX, kLeftY, kRightX, kRightY, kStickCount };
    struct AxisHold {
        Stick stick;
        float value;
        uint64_t from, to;  // frames [from, to)
        uint64_t order;
    };
    using Action = std::function<void()>;

    void Schedule(uint64_t frame, Action action);
    void Emit(const RawEvent& event);
    float StickFor(Stick stick, float axisValue) const;

    Runtime& runtime_;
    std::map<uint64_t, std::vector<Action>> scheduled_;
    std::vector<AxisHold> holds_;
    uint64_t nextOrder_ = 0;
    float sent_[kStickCount] = {0, 0, 0, 0};
    Vec2 pointer_{0, 0};
    // What the script holds down, so that Clear can let go of it.
    std::vector<KeyCode> heldKeys_;
    std::vector<GamepadButton> heldButtons_;
    std::vector<TouchEvent> heldTouches_;  // where each finger was last
    bool primaryHeld_ = false;
};

// Adds a script to a runtime once; later calls return the same one.
ScriptedInput& AddScriptedInput(Runtime& runtime);

}  // namespace Engine
