#pragma once
// The crash handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT it writes a report (the
// signal, the version, a backtrace with function names, the breadcrumbs) and lets the signal
// end the process as it would have. It runs on an alternate stack (a stack overflow still
// gets its report) and is async-signal-safe: the report file is opened and its final name
// worked out at install, the breadcrumbs live in a fixed buffer, the backtrace library's
// state is made beforehand, and the handler itself only formats into stack buffers and
// calls write, fsync and rename.
//
// Reports go to <state>/crashes/crash-<start time>-<pid>.txt. While the game runs the open
// file is <state>/crashes/.running-<pid>; a clean exit removes it. The next start finds the
// reports not yet handed over (TakeReports), and renames each to ...sent.txt once handed.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Services::CrashHandler {

constexpr size_t kBreadcrumbBytes = 64 * 1024;

// Installs the handler for this process (once; a second call moves it to the new folder).
bool Install(const std::filesystem::path& crashDir, const std::string& version);
// Restores the previous handlers and removes the running file (a clean exit).
void Uninstall();
bool Installed();

// Appends one line to the breadcrumbs the handler writes; the oldest bytes fall out past
// kBreadcrumbBytes. Any thread.
void AddBreadcrumb(std::string_view line);

struct Report {
    std::filesystem::path file;
    std::string text;
};
// Reports left by earlier runs and not handed over yet, oldest first; each is marked as
// handed over (renamed) when taken. Running files of dead processes are removed.
std::vector<Report> TakeReports(const std::filesystem::path& crashDir);

}  // namespace Services::CrashHandler
