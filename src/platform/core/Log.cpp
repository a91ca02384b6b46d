/*
 * Sends each log line to standard error, to an optional file and to registered sinks. One shared
 * state, guarded by one mutex, holds the file, the echo switch and the sinks. LogCapture is such a
 * sink: it registers itself when built, stores the lines it is handed and unregisters when
 * destroyed.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool echoInfo = true;
    int nextToken = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
    // Built on first use, so logging also works during the initialisation of other static objects.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The switch affects standard error only; info lines still reach the file and the sinks.
        if (level != LogLevel::Info || s.echoInfo) {
            std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()),
                         message.data());
        }
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()),
                         message.data());
            // Flushed per line, so lines already written survive if the process crashes.
            std::fflush(s.file);
        }
        for (auto& [token, sink] : s.sinks) sinks.push_back(sink);
    }
    // Called on copies after the mutex is released: a sink that logs or adds or removes sinks
    // would otherwise lock the same mutex again and hang.
    for (auto& sink : sinks) sink(level, message);
}

bool Log::OpenFile(const std::string& path) {
    int error = 0;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.file) std::fclose(s.file);
        s.file = std::fopen(path.c_str(), "a");
        if (!s.file) error = errno;
    }
    if (error) {
        // Logged outside the locked block because Write takes the same mutex.
        Warning("log: cannot open " + path + ": " + std::strerror(error) +
                "; the log goes to standard error only");
    }
    return error == 0;
}

void Log::Rotate(const std::string& path, int keep) {
    auto numbered = [&](int n) { return n == 0 ? path : path + "." + std::to_string(n); };
    std::error_code ec;
    std::filesystem::remove(numbered(keep - 1), ec);
    // Highest number first, so no log is overwritten before it has moved: with keep = 3, path.2 is
    // removed, path.1 becomes path.2, then path becomes path.1. Errors are ignored, as early runs
    // lack some of these files.
    for (int n = keep - 2; n >= 0; --n) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // Null tells Write to skip the file and makes a second close harmless.
    s.file = nullptr;
}

void Log::SetEchoInfo(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echoInfo = echo;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [token](auto& entry) { return entry.first == token; });
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor must remove it. The text is copied
    // into a string because the view need not outlive the call.
    token_ = Log::AddSink(
        [this](LogLevel level, std::string_view line) { lines_.emplace_back(level, line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(token_); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& [l, text] : lines_) n += l == level;
    return n;
}

int LogCapture::CountContaining(std::string_view needle) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (auto& [l, text] : lines_) n += text.find(needle) != std::string::npos;
    return n;
}

}  // namespace Engine
