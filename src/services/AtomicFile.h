#pragma once
// Writes a whole file so that a crash or a full disk never leaves half of it: the text goes
// to a file beside it, is flushed, and is renamed over the old one. The folder is made if
// missing. Returns false (the old file untouched) when anything fails.

#include <filesystem>
#include <string_view>

namespace Services {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text);

}  // namespace Services
