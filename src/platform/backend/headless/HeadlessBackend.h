#pragma once
// Runs the game with no window and no sound device: whole frames of a fixed step, one after
// the other, as fast as the processor allows. Tests, `--headless` and the autoplay all run
// through it. Input comes from what is queued on the runtime: a ScriptedInput added to the
// runtime, or the frame hook below pushing events itself.
//
// What stays true: every frame is exactly `dt` real seconds long, so a run with the same
// seed and the same input repeats exactly; the hook runs between frames, never inside one.

#include <cstdint>
#include <functional>

#include "platform/core/Runtime.h"

namespace Engine {

class HeadlessBackend {
public:
    static constexpr float kDefaultFrameStep = 1.0f / 60.0f;

    // Called before each frame with the number the frame will have (Time::FrameCount()
    // inside it). Events it pushes, or scripts for that frame, reach the game in that frame.
    std::function<void(Runtime&, uint64_t frame)> beforeFrame;

    // Steps `maxFrames` frames (-1: no limit), stopping early once a quit is requested
    // (checked before each frame). Returns the number of frames stepped. The runtime is
    // left running: shutting it down is the caller's call.
    int Run(Runtime& runtime, int maxFrames = -1, float dt = kDefaultFrameStep);
};

}  // namespace Engine
