#pragma once
// One running copy of the game owns its data folder: it holds an exclusive lock on the file
// "dusklore.lock" there for as long as it runs (released by the system when the process ends,
// however it ends). A second copy started on the same folder does not get the lock; it plays
// without saving anything, so two copies never overwrite each other's settings and progress.

#include <filesystem>
#include <string>

namespace Engine {

class FolderLock {
public:
    static constexpr const char* kFileName = "dusklore.lock";

    // Tries once, without waiting.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // This process holds the lock. Also true when the folder cannot hold a lock file at all (a
    // read-only folder): nobody can write there, so nobody needs to be kept out.
    bool Owned() const { return owned_; }
    // Why the lock could not be taken or held, in words; empty when it is held.
    const std::string& Problem() const { return problem_; }

private:
    int fd_ = -1;
    bool owned_ = false;
    std::string problem_;
};

}  // namespace Engine
