#pragma once
// The one log of the game: three levels, to stderr and to a log file in the state folder.
// Messages are whole lines; the log never throws.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Opens (appends to) the log file; until called, lines go to stderr only. Returns false,
    // with a warning on stderr naming the cause, when the file cannot be opened.
    static bool OpenFile(const std::string& path);
    // Starts a new log at `path`, keeping the last `keep` runs in all: the current log
    // becomes path.1, path.1 becomes path.2 ..., and the oldest goes. Call before OpenFile.
    static void Rotate(const std::string& path, int keep);
    static void CloseFile();

    // Quiet mode keeps info lines off stderr (headless runs print records on stdout).
    static void SetEchoInfo(bool echo);

    // Tests capture what was logged. Returns a token; pass it to RemoveSink.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
};

// Collects log lines while alive; tests assert on it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(LogLevel level) const;
    int CountContaining(std::string_view needle) const;
    bool Contains(std::string_view needle) const { return CountContaining(needle) > 0; }
    const std::vector<std::pair<LogLevel, std::string>>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    int token_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace Engine
