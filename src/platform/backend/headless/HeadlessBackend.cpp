#include "platform/backend/headless/HeadlessBackend.h"

#include <stdexcept>
#include <string>

namespace Engine {

int HeadlessBackend::Run(Runtime& runtime, int maxFrames, float dt) {
    if (!(dt > 0))
        throw std::invalid_argument("a headless frame step must be positive, not " +
                                    std::to_string(dt));
    int stepped = 0;
    while ((maxFrames < 0 || stepped < maxFrames) && !runtime.QuitRequested()) {
        if (beforeFrame) beforeFrame(runtime, runtime.TimeData().frameCount + 1);
        // The hook may have asked to stop; the frame it was preparing is not run.
        if (runtime.QuitRequested()) break;
        runtime.Step(dt);
        ++stepped;
    }
    return stepped;
}

}  // namespace Engine
