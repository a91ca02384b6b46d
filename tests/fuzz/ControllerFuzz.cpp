// An animation controller file, loaded through the resources as an animator does.

#include "FuzzWorld.h"
#include "platform/anim/AnimController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld::Runtime();
    FuzzWorld::Write("resources/Fuzz/Body.anim.json", data, size);
    FuzzWorld::ForgetResources();
    (void)Engine::Resources::Load<Engine::AnimController>("Fuzz/Body");
    return 0;
}
