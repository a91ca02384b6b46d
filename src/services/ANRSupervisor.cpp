/*
 * Watches the main thread from a second thread and writes a report when its heartbeats stop for
 * too long. Heartbeat() and SetLoading() renew lastBeat_, and the watchdog calls CheckNow() about
 * every half second to compare it with the limit. reported_ marks a stall already claimed and
 * holds off further reports until the next heartbeat clears it. mutex_ guards this shared state,
 * while file writes, the breadcrumbs callback and logging run outside it, so a slow disk does not
 * block the other thread.
 */
#include "services/ANRSupervisor.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "services/Registry.h"

namespace Services {

namespace {

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// gmtime_r fills a local tm, since both the watchdog and the main thread format times here.
std::string UtcStamp(std::time_t t, const char* format) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

}  // namespace

void ANRSupervisor::create() {
    Registry::Get().Supervisor();
}

void ANRSupervisor::start() {
    Registry::Get().Supervisor().StartWatching();
}

void ANRSupervisor::generateANROnMainThreadTEST() {
    Registry::Get().Supervisor().GenerateStall();
}

ANRSupervisor::ANRSupervisor(Options options) : options_(std::move(options)) {
    lastBeat_ = Now();
}

ANRSupervisor::~ANRSupervisor() {
    StopWatching();
}

std::chrono::steady_clock::time_point ANRSupervisor::Now() const {
    return options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

void ANRSupervisor::Heartbeat(const std::string& scene) {
    const auto now = Now();
    Report ended;
    double stalled = 0;
    {
        std::lock_guard lock(mutex_);
        if (reported_) {
            // Must run before lastBeat_ is renewed, as the time since the old beat is the whole
            // stall: a beat at 10 s and the next at 22 s give 12.0 s.
            ended = std::move(report_);
            report_ = {};
            stalled = std::chrono::duration<double>(now - lastBeat_).count();
        }
        lastBeat_ = now;
        reported_ = false;
        if (scene_ != scene) scene_ = scene;
    }
    // The path is also empty when the first write failed or is still running; otherwise the same
    // path replaces the earlier text.
    if (!ended.file.empty()) WriteReport(ended, stalled, true);
}

void ANRSupervisor::SetLoading(bool loading) {
    std::lock_guard lock(mutex_);
    loading_ = loading;
    // During a reported stall the old beat stays, so that Heartbeat() still measures from the
    // stall's start.
    if (!reported_) lastBeat_ = Now();
}

std::optional<std::filesystem::path> ANRSupervisor::CheckNow() {
    const auto now = Now();
    static std::atomic<int> counter{0};
    double stalled = 0;
    Report report;
    {
        std::lock_guard lock(mutex_);
        // now was read before the lock, so a heartbeat in between can make this negative, which
        // stays under the limit.
        stalled = std::chrono::duration<double>(now - lastBeat_).count();
        const double limit = loading_ ? options_.loadStallSeconds : options_.stallSeconds;
        if (reported_ || stalled < limit) return std::nullopt;
        // Claimed before the slow work below, so that a heartbeat can cancel it and no later check
        // reports the same stall.
        reported_ = true;
        report.scene = scene_;
    }
    report.time = std::time(nullptr);
    if (options_.breadcrumbs) report.breadcrumbs = options_.breadcrumbs();
    // The process id and the counter keep two reports of the same second apart.
    if (!options_.reportDir.empty())
        report.file = options_.reportDir /
                      ("anr-" + UtcStamp(report.time, "%Y%m%d-%H%M%S") + "-" +
                       std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".txt");
    const std::filesystem::path file = !report.file.empty() && WriteReport(report, stalled, false)
                                           ? report.file
                                           : std::filesystem::path();
    {
        std::lock_guard lock(mutex_);
        // Only if the main thread has not come back meanwhile: then it is too late to update.
        if (reported_) {
            report_ = report;
            report_.file = file;
        }
    }
    std::string line = "not responding: the main thread has been stuck for " + Seconds(stalled) +
                       " s in scene \"" + report.scene + "\"";
    if (!file.empty())
        line += "; report: " + file.string();
    else if (!options_.reportDir.empty())
        line += "; the report could not be written to " + options_.reportDir.string();
    Engine::Log::Warning(line);
    return file;
}

bool ANRSupervisor::WriteReport(const Report& report, double stalled, bool over) {
    std::ostringstream text;
    text << "not responding\n"
         << "time: " << UtcStamp(report.time, "%Y-%m-%dT%H:%M:%SZ") << '\n'
         << "scene: " << report.scene << '\n'
         << "stalled: " << Seconds(stalled) << " s"
         << (over ? " (then the main thread answered again)\n" : " (and still stuck)\n")
         << "breadcrumbs:\n"
         << report.breadcrumbs;
    std::error_code ec;
    std::filesystem::create_directories(report.file.parent_path(), ec);
    return Engine::ReplaceFileAtomically(report.file, text.str()).empty();
}

void ANRSupervisor::StartWatching() {
    std::lock_guard lock(mutex_);
    if (watchdog_.joinable()) return;
    stopping_ = false;
    // The time before start() is not a stall: watching begins now.
    lastBeat_ = Now();
    reported_ = false;
    watchdog_ = std::thread([this] {
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kCheckSeconds));
        std::unique_lock lock(mutex_);
        // A timeout returns false and leads to another check; stopping_ returns true and ends the
        // loop without waiting out the period.
        while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
            // CheckNow() locks mutex_ itself, and a std::mutex must not be locked twice by one
            // thread.
            lock.unlock();
            CheckNow();
            lock.lock();
        }
    });
}

void ANRSupervisor::StopWatching() {
    {
        std::lock_guard lock(mutex_);
        if (!watchdog_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, because the watchdog must take mutex_ to see stopping_ and finish.
    watchdog_.join();
}

bool ANRSupervisor::Watching() const {
    std::lock_guard lock(mutex_);
    return watchdog_.joinable();
}

void ANRSupervisor::GenerateStall() {
    // With the default limit of 5 s this holds for 6 s, which leaves room for a check, made every
    // 0.5 s, to fall past the limit.
    const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options_.stallSeconds + 1));
    Engine::Log::Info("not responding: holding the main thread for " +
                      Seconds(options_.stallSeconds + 1) + " s on purpose");
    if (options_.block)
        options_.block(length);
    else
        std::this_thread::sleep_for(length);
}

}  // namespace Services
