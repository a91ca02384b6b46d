// A scene file as an author might write it: loaded, started and run for a frame. The loader
// may refuse it with a LoadError; anything else escaping, or a crash, is a fault.

#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Runtime& runtime = FuzzWorld::Runtime();
    FuzzWorld::Write("scenes/Fuzz.json", data, size);
    FuzzWorld::ForgetResources();
    try {
        runtime.LoadSceneNow("Fuzz");
        runtime.StepFrames(1);
    } catch (const Engine::LoadError&) {
    }
    return 0;
}
