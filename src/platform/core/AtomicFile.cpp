/*
 * Replaces a file so that a reader finds either the old contents or the new, not a mixture. The
 * data goes into a temporary file in the same folder, is flushed, and is then renamed over the
 * target. Errors come back as text, empty on success, and temporaries left by an interrupted run
 * can be removed by their shared name prefix.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Engine {
namespace {

std::atomic<int> injectedErrno{0};

// Names the file being replaced, not the temporary one, so one cause reads the same each time.
std::string Describe(const char* what, const std::filesystem::path& file, int err) {
    return std::string(what) + " " + file.filename().string() + ": " + std::strerror(err);
}

// The whole buffer, or -1 with errno set.
int WriteAll(int fd, std::string_view data) {
    // The injected error strikes before any byte is written, even for empty contents, and stays in
    // force until 0 is stored.
    if (int err = injectedErrno.load()) {
        errno = err;
        return -1;
    }
    // write may take only part of the buffer, so the loop goes on with the rest; a call
    // interrupted by a signal is simply repeated.
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// The process id and the counter keep names apart between processes and threads: save.dat gives
// save.dat.tmp.4120.1, then save.dat.tmp.4120.2. Staying in the target's folder keeps the rename
// within one folder.
std::filesystem::path UniqueTemporary(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = file.parent_path();
    tmp /= TemporaryPrefixFor(file) + "." + std::to_string(::getpid()) + "." +
           std::to_string(++counter);
    return tmp;
}

// Flushing the folder makes the rename itself last through a power loss. A bare file name has an
// empty parent, which stands for the current folder.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse to sync a folder; the rename itself is done
    ::close(fd);
}

}  // namespace

std::string TemporaryPrefixFor(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp";
}

std::string ReplaceFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    const std::filesystem::path tmp = UniqueTemporary(file);
    // O_EXCL makes the open fail if the name is already taken, so another file is not overwritten.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Describe("cannot create a new copy of", file, errno);
    std::string error;
    if (WriteAll(fd, contents) != 0)
        error = Describe("cannot write", file, errno);
    else if (::fsync(fd) != 0)
        error = Describe("cannot flush", file, errno);
    // The descriptor is closed on failure too, but an earlier error is kept because it is nearer
    // the cause. The rename runs only when everything before it worked, so a failure up to there
    // leaves the old file untouched.
    if (::close(fd) != 0 && error.empty()) error = Describe("cannot write", file, errno);
    if (error.empty() && ::rename(tmp.c_str(), file.c_str()) != 0)
        error = Describe("cannot replace", file, errno);
    if (!error.empty()) {
        ::unlink(tmp.c_str());
        return error;
    }
    SyncFolder(file.parent_path());
    return {};
}

// Matches by prefix and not by process id, so a copy still being written would go as well; no
// replacement of this file may be running. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = TemporaryPrefixFor(file);
    std::error_code ec;
    int removed = 0;
    for (auto it = std::filesystem::directory_iterator(file.parent_path(), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
        std::error_code removeError;
        removed += std::filesystem::remove(it->path(), removeError) ? 1 : 0;
    }
    return removed;
}

void InjectWriteFailureForTests(int errnoValue) {
    injectedErrno.store(errnoValue);
}

}  // namespace Engine
