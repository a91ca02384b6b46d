// A cutscene timeline file, loaded through the resources as a chapter does.

#include "FuzzWorld.h"
#include "platform/anim/TimelineAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld::Runtime();
    FuzzWorld::Write("resources/Fuzz/Cut.timeline.json", data, size);
    FuzzWorld::ForgetResources();
    (void)Engine::Resources::Load<Engine::TimelineAsset>("Fuzz/Cut");
    return 0;
}
