// A model file (.glb), read as a mesh renderer's "model" field reads it.

#include <vector>

#include "platform/core/Registry.h"
#include "platform/model/ModelAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)Engine::ModelAsset::Read(std::vector<uint8_t>(data, data + size), "models/Fuzz.glb");
    } catch (const Engine::LoadError&) {
        // Refused with a message: what a broken file should get.
    }
    return 0;
}
