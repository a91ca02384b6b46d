#pragma once
// What the fuzz targets share: one headless game runtime per process, in a private temporary
// folder, with every component type registered, and a way to put an input where the loaders
// look for it. Inputs reach the loaders as files on disk, as the game meets them, or as text
// in memory where the game's reader takes text: the search then runs many times faster, and
// the regression replay still takes every input along the file path too.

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
// The process's private folder, in memory where the system allows (the runtime's config/ and
// state/ live in it).
const std::filesystem::path& Folder();
// Writes the input to `file`, replacing what was there.
void WriteFile(const std::filesystem::path& file, const uint8_t* data, size_t size);

// True in the regression replay of the ordinary test suite (not under the fuzzing engine):
// targets that read from memory then take the input through the game's file path as well.
bool Replaying();
void SetReplaying();

}  // namespace FuzzWorld
