/*
 * Keeps a report file open during the run so that a fatal signal can be written up with little
 * left to set up, and hands finished reports to a later start. Install fills the shared state,
 * warms up the backtrace code and hooks the signals, while AddBreadcrumb feeds a ring buffer.
 * OnCrash writes everything through the open descriptor and only then renames the running file to
 * its report name. TakeReports looks for that name, and Uninstall puts the old handlers back and
 * deletes the running file.
 */
#include "services/CrashHandler.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#if DUSK_HAVE_LIBBACKTRACE
#include <backtrace.h>
#else
#include <execinfo.h>
#endif

namespace Services::CrashHandler {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackBytes = 256 * 1024;
constexpr int kMaxFrames = 64;

// Everything the handler touches, made before any signal can come.
struct State {
    // Minus one means there is nowhere to write, and OnCrash then only raises the signal again.
    int fd = -1;
    char runningPath[4096] = {};
    char reportPath[4096] = {};
    char version[128] = {};
    // Slot i belongs to kSignals[i]; Install fills it and Uninstall reads it back by the same
    // index.
    struct sigaction previous[std::size(kSignals)] = {};
    bool installed = false;
};
State state;
alignas(16) char altStack[kAltStackBytes];

// The breadcrumb ring. Writers take the mutex; the handler reads without it (a torn last
// line is better than a handler that waits on a lock its own thread may hold).
char crumbs[kBreadcrumbBytes];
std::atomic<size_t> crumbTotal{0};  // bytes ever written; the ring holds the last ones
std::mutex crumbMutex;

#if DUSK_HAVE_LIBBACKTRACE
backtrace_state* traceState = nullptr;
#endif

// ---- async-signal-safe writing ----
void Put(int fd, const char* s, size_t n) {
    // write may take only part of the buffer, so the rest is offered again. A failure ends the
    // output quietly, as the handler has nobody to tell.
    while (n > 0) {
        ssize_t w = write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}
void Put(int fd, const char* s) {
    Put(fd, s, strlen(s));
}
// Fills the buffer from its end backwards, so no reversing is needed: 255 in base 16 stores f, f,
// x, 0 and prints 0xff. The do loop makes zero print one digit. A 64-bit value needs at most 20
// decimal digits, or 16 hex digits plus the prefix, so 32 bytes are enough.
void PutNumber(int fd, unsigned long long v, int base = 10) {
    char buf[32];
    int i = 32;
    do {
        buf[--i] = "0123456789abcdef"[v % base];
        v /= base;
    } while (v && i > 0);
    if (base == 16) {
        buf[--i] = 'x';
        buf[--i] = '0';
    }
    Put(fd, buf + i, 32 - i);
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (invalid memory access)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (aborted)";
    }
    return "signal";
}

#if DUSK_HAVE_LIBBACKTRACE
struct Frames {
    uintptr_t pc[kMaxFrames];
    int count = 0;
};
// A nonzero return tells libbacktrace to stop walking, which keeps deep recursion from running
// past the array.
int OnSimple(void* data, uintptr_t pc) {
    auto* f = static_cast<Frames*>(data);
    if (f->count >= kMaxFrames) return 1;
    f->pc[f->count++] = pc;
    return 0;
}
void OnError(void*, const char*, int) {}
struct Named {
    bool found = false;
};
// Returning 0 lets the library offer a further entry for the same address, and 1 stops after the
// first named one. The output goes to state.fd rather than to a parameter, which is why Install
// swaps that field during its warm-up.
int OnPcInfo(void* data, uintptr_t, const char* file, int line, const char* function) {
    if (!function) return 0;
    static_cast<Named*>(data)->found = true;
    Put(state.fd, function);
    if (file) {
        Put(state.fd, " (");
        Put(state.fd, file);
        Put(state.fd, ":");
        PutNumber(state.fd, static_cast<unsigned>(line));
        Put(state.fd, ")");
    }
    return 1;
}
void OnSymInfo(void* data, uintptr_t, const char* name, uintptr_t, uintptr_t) {
    if (!name) return;
    static_cast<Named*>(data)->found = true;
    Put(state.fd, name);
}
#endif

void WriteBacktrace(int fd) {
#if DUSK_HAVE_LIBBACKTRACE
    Frames frames;
    backtrace_simple(traceState, 0, OnSimple, OnError, &frames);
    for (int i = 0; i < frames.count; ++i) {
        Put(fd, "  #");
        PutNumber(fd, static_cast<unsigned>(i));
        Put(fd, " ");
        PutNumber(fd, frames.pc[i], 16);
        Put(fd, " ");
        Named named;
        backtrace_pcinfo(traceState, frames.pc[i], OnPcInfo, OnError, &named);
        // The symbol table is asked only when the debug information gave no function name; if both
        // fail, the frame gets a question mark.
        if (!named.found) backtrace_syminfo(traceState, frames.pc[i], OnSymInfo, OnError, &named);
        if (!named.found) Put(fd, "?");
        Put(fd, "\n");
    }
#else
    void* pcs[kMaxFrames];
    int n = backtrace(pcs, kMaxFrames);
    backtrace_symbols_fd(pcs, n, fd);
#endif
}

// Prints the ring oldest byte first, in up to two pieces. With 70000 bytes ever written, 65536 are
// held and start is 4464: the first piece is the 61072 bytes from there to the end, the second the
// 4464 at the front. Before the ring has filled, start is 0 and the second piece is empty.
void WriteBreadcrumbs(int fd) {
    const size_t total = crumbTotal.load();
    const size_t held = std::min(total, kBreadcrumbBytes);
    const size_t start = (total - held) % kBreadcrumbBytes;
    const size_t first = std::min(held, kBreadcrumbBytes - start);
    Put(fd, crumbs + start, first);
    Put(fd, crumbs, held - first);
}

void OnCrash(int sig, siginfo_t* info, void*) {
    const int fd = state.fd;
    if (fd >= 0) {
        Put(fd, "Dusklore crash report\nsignal: ");
        Put(fd, SignalName(sig));
        Put(fd, " ");
        PutNumber(fd, static_cast<unsigned>(sig));
        Put(fd, "\naddress: ");
        PutNumber(fd, reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
        Put(fd, "\nversion: ");
        Put(fd, state.version);
        Put(fd, "\nbacktrace:\n");
        WriteBacktrace(fd);
        Put(fd, "breadcrumbs:\n");
        WriteBreadcrumbs(fd);
        Put(fd, "end of report\n");
        fsync(fd);
        close(fd);
        // Renaming comes last, so a file under the report name is one whose writing ran to the
        // end.
        rename(state.runningPath, state.reportPath);
        state.fd = -1;
    }
    // SA_RESETHAND gave the signal its default action back: let it end the process.
    raise(sig);
}

// Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does but
// belongs to someone else. Zero and negative ids would address process groups, so they count as
// dead.
bool ProcessAlive(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

bool Install(const std::filesystem::path& crashDir, const std::string& version) {
    std::error_code ec;
    std::filesystem::create_directories(crashDir, ec);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const std::string running = (crashDir / (".running-" + std::to_string(getpid()))).string();
    const std::string report =
        (crashDir / ("crash-" + std::to_string(now) + "-" + std::to_string(getpid()) + ".txt"))
            .string();
    // Checked before anything is opened or changed, so a refusal leaves an earlier installation as
    // it was. Using >= keeps room for the terminator, so the copies below cannot cut a path short.
    if (running.size() >= sizeof(state.runningPath) || report.size() >= sizeof(state.reportPath))
        return false;
    const int fd = open(running.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (state.fd >= 0) {
        close(state.fd);
        unlink(state.runningPath);
    }
    state.fd = fd;
    std::strncpy(state.runningPath, running.c_str(), sizeof(state.runningPath) - 1);
    std::strncpy(state.reportPath, report.c_str(), sizeof(state.reportPath) - 1);
    std::strncpy(state.version, version.c_str(), sizeof(state.version) - 1);

#if DUSK_HAVE_LIBBACKTRACE
    if (!traceState) {
        traceState = backtrace_create_state(nullptr, 1, OnError, nullptr);
        // One walk now reads the program's symbols, so the handler never has to.
        Frames warm;
        backtrace_simple(traceState, 0, OnSimple, OnError, &warm);
        Named named;
        if (warm.count > 0) {
            const int saved = state.fd;
            // The warm-up lookups print through state.fd, so it points at /dev/null meanwhile to
            // keep their output out of the report.
            state.fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
            backtrace_pcinfo(traceState, warm.pc[0], OnPcInfo, OnError, &named);
            backtrace_syminfo(traceState, warm.pc[0], OnSymInfo, OnError, &named);
            close(state.fd);
            state.fd = saved;
        }
    }
#else
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before any signal
#endif

    // Hooking twice would save OnCrash itself as the previous handler, and Uninstall could then no
    // longer restore the original one.
    if (!state.installed) {
        stack_t stack{};
        stack.ss_sp = altStack;
        stack.ss_size = sizeof(altStack);
        sigaltstack(&stack, nullptr);
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            struct sigaction action {};
            action.sa_sigaction = OnCrash;
            // SA_SIGINFO supplies the fault address, and SA_ONSTACK runs OnCrash on altStack,
            // since an overflowed stack has no room for it.
            action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
            sigemptyset(&action.sa_mask);
            sigaction(kSignals[i], &action, &state.previous[i]);
        }
        state.installed = true;
    }
    return true;
}

void Uninstall() {
    if (!state.installed) return;
    // Handlers go back before the descriptor is closed, so a signal arriving in between does not
    // reach OnCrash with a closed file.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &state.previous[i], nullptr);
    state.installed = false;
    if (state.fd >= 0) {
        close(state.fd);
        state.fd = -1;
        unlink(state.runningPath);
    }
}

bool Installed() {
    return state.installed;
}

void AddBreadcrumb(std::string_view line) {
    std::lock_guard lock(crumbMutex);
    size_t total = crumbTotal.load();
    auto put = [&](char c) {
        crumbs[total % kBreadcrumbBytes] = c;
        ++total;
    };
    for (char c : line) put(c);
    put('\n');
    // Stored only after the bytes are in place, so a signal in the middle of a line still sees the
    // old total.
    crumbTotal.store(total);
}

std::vector<Report> TakeReports(const std::filesystem::path& crashDir) {
    std::vector<Report> reports;
    std::error_code ec;
    if (!std::filesystem::is_directory(crashDir, ec)) return reports;
    // Names are collected first and renamed afterwards, so the folder does not change under the
    // iterator by these renames.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(crashDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".running-", 0) == 0) {
            // Left by a process that ended without a clean exit and without a crash report
            // (killed): nothing to hand over.
            const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str() + 9));
            // This process's own running file survives because its pid is alive. A name without a
            // number gives 0, which counts as dead.
            if (!ProcessAlive(pid)) std::filesystem::remove(entry.path(), ec);
            continue;
        }
        // A handed-over report such as crash-1700000000-42.sent.txt still has the right start and
        // ending, so only the .sent. test keeps it from being taken twice.
        const bool report = name.rfind("crash-", 0) == 0 && name.size() > 4 &&
                            name.compare(name.size() - 4, 4, ".txt") == 0 &&
                            name.find(".sent.") == std::string::npos;
        if (report) files.push_back(entry.path());
    }
    // Names begin with the start time in seconds, so text order is time order while the times have
    // equally many digits.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::path sent = file;
        sent.replace_extension(".sent.txt");
        std::filesystem::rename(file, sent, ec);
        // If the rename failed, the report is still returned under its old name, and a later call
        // will find it again.
        reports.push_back({ec ? file : sent, text.str()});
    }
    return reports;
}

}  // namespace Services::CrashHandler
