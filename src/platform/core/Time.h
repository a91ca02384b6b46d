#pragma once
// Frame time as the game sees it. Game time advances by the frame step times the time scale;
// real (unscaled) time always advances. A time scale of 0 stands still everything that waits
// in game time, including the physics step. Times are kept in double so that thousands of
// 1/60 s frames add up without visible drift.

#include <cstdint>

namespace Engine {

class Time {
public:
    static float DeltaTime();          // scaled, this frame
    static float UnscaledDeltaTime();  // this frame, ignoring the time scale
    static double GameTime();          // since the runtime started, scaled
    static double RealTime();          // since the runtime started, unscaled
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();  // 0.02 s
    static uint64_t FrameCount();
    // Inside FixedUpdate, the time of the current physics step.
    static double FixedTime();
};

// The state behind Time, owned by the runtime.
struct TimeState {
    double gameTime = 0;
    double realTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    uint64_t frameCount = 0;
};

}  // namespace Engine
