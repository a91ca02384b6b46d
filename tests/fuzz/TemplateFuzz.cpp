// A template file, instantiated into an empty scene. Refusal is logged and gives none; a
// crash or an escaping exception is a fault.

#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Runtime& runtime = FuzzWorld::Runtime();
    FuzzWorld::Write("resources/Fuzz/Template.json", data, size);
    FuzzWorld::ForgetResources();
    if (Engine::SceneObject* made = runtime.Instantiate("Fuzz/Template")) runtime.Destroy(made);
    runtime.StepFrames(1);
    return 0;
}
