#include "platform/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that exists but cannot be opened for writing still takes a lock.
    if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        owned_ = true;
        problem_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        owned_ = true;
        return;
    }
    const int err = errno;
    // Only another holder keeps this copy out; a folder that cannot be locked is used as is.
    owned_ = err != EWOULDBLOCK;
    problem_ = owned_ ? "cannot lock " + file.string() + ": " + std::strerror(err)
                      : "another copy of the game is using " + folder.string();
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace Engine
