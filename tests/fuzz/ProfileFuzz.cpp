// A post-processing profile file, loaded through the resources as a volume does.

#include "FuzzWorld.h"
#include "platform/render/PostProfileAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorld::Runtime();
    FuzzWorld::Write("resources/Fuzz/Look.json", data, size);
    FuzzWorld::ForgetResources();
    (void)Engine::Resources::Load<Engine::PostProfileAsset>("Fuzz/Look");
    return 0;
}
