#pragma once
// Replacing a small file so that a crash, a power cut or a second writer never leaves half a
// file behind: the new contents go to a temporary file with a name of its own in the same
// folder, are flushed to the disk, and the temporary file is renamed over the old one; then
// the folder itself is flushed so the rename survives a power cut. A reader sees either the
// whole old file or the whole new one.

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Writes `contents` to `file` as described above. Returns empty on success, else what went
// wrong in words ("cannot write settings.json: No space left on device"); the old
// file is then untouched and no temporary file is left.
std::string ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents);

// The temporary files ReplaceFileAtomically uses for `file` start with this name.
std::string TemporaryPrefixFor(const std::filesystem::path& file);

// Removes temporary files for `file` that a killed writer left behind. Call it only while no
// other process may be writing `file` (while holding its folder's lock). Returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& file);

// Tests make every later write fail with an errno value, as a full disk (ENOSPC) or a
// read-only file system (EROFS) would; 0 ends it.
void InjectWriteFailureForTests(int errnoValue);

}  // namespace Engine
