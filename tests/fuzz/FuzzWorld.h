#pragma once
// What the fuzz targets share: one headless game runtime per process, in a private temporary
// folder, with every component type registered, and a way to put an input where the loaders
// look for it. Inputs are files on disk because that is how the game meets them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/core/Runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace FuzzWorld {

// The runtime, created on first use; it lives until the process ends.
Engine::Runtime& Runtime();
// The runtime's assets folder (holds scenes/ and resources/).
const std::filesystem::path& Assets();
// Writes the input to `relative` under the assets folder, replacing what was there.
void Write(const std::filesystem::path& relative, const uint8_t* data, size_t size);
// Forgets every loaded resource, so the next load reads the file again.
void ForgetResources();

}  // namespace FuzzWorld
