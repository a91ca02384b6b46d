/*
 * Holds the state behind the service app, the event sink, the breadcrumbs and the messaging. The
 * classes that take the hub keep a reference, so it must outlive them, and they in turn must
 * outlive the tasks they queue on its worker. EventSink has no timer of its own: its owner has to
 * call Tick regularly, and Flush for whatever is left at exit.
 */
#pragma once
// The sandbox analytics, crash reporting and messaging. Internal to src/services.

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/Analytics.h"
#include "services/SandboxHub.h"

namespace Services {

class SandboxServiceApp final : public ServiceApp {
public:
    explicit SandboxServiceApp(SandboxHub& hub) : hub_(hub) {}
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked) override;
    void SetLogLevel(ServiceLogLevel level) override { level_ = level; }
    ServiceLogLevel LogLevel() const override { return level_; }
    std::string DefaultAppName() const override;
    bool Available() const { return available_; }

private:
    SandboxHub& hub_;
    std::atomic<ServiceLogLevel> level_{ServiceLogLevel::Info};
    // Set on the worker and read by callers, hence atomic. Nothing sets it back to false.
    std::atomic<bool> available_{false};
};

// events.jsonl: batches at most every 60 s of real time and at exit; the file is kept under
// its cap by dropping the oldest lines.
class EventSink final : public AnalyticsService {
public:
    static constexpr double kBatchSeconds = 60;
    static constexpr size_t kFileCap = 5 * 1024 * 1024;

    EventSink(SandboxHub& hub, std::filesystem::path file, std::string session,
              size_t cap = kFileCap);
    void LogEvent(std::string_view name) override;
    void Flush() override;
    // Writes the batch when it is due (`now` in real seconds).
    void Tick(double now);
    const std::filesystem::path& File() const { return file_; }
    size_t Pending() const;

private:
    SandboxHub& hub_;
    std::filesystem::path file_;
    std::string session_;
    size_t cap_;
    mutable std::mutex mutex_;
    std::vector<std::string> pending_;
    // Compared with the clock passed to Tick. Starting at 0, a clock that also starts at 0 gives
    // the first batch at 60.
    double lastWrite_ = 0;
};

class SandboxCrashes final : public CrashService {
public:
    static constexpr size_t kBreadcrumbBytes = 64 * 1024;
    void Log(std::string_view message) override;
    std::string Breadcrumbs() const override;
    std::optional<std::string> ReportFromLastRun() const override { return lastReport_; }
    void SetLastReport(std::optional<std::string> report) { lastReport_ = std::move(report); }

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    // Length of the lines plus one for each; it must change together with lines_, under the same
    // lock.
    size_t bytes_ = 0;
    std::optional<std::string> lastReport_;
};

class SandboxMessaging final : public MessagingService {
public:
    explicit SandboxMessaging(SandboxHub& hub) : hub_(hub) {}
    SubscriptionId SubscribeTokenReceived(std::function<void(const std::string&)> fn) override;
    SubscriptionId SubscribeMessageReceived(std::function<void(const Message&)> fn) override;
    void Unsubscribe(SubscriptionId id) override;

private:
    SandboxHub& hub_;
    std::mutex mutex_;
    // One counter numbers both maps, so an id is found in at most one of them and Unsubscribe can
    // simply erase from both.
    SubscriptionId next_ = 1;
    std::map<SubscriptionId, std::function<void(const std::string&)>> tokenSubs_;
    std::map<SubscriptionId, std::function<void(const Message&)>> messageSubs_;
    // Stays true once set, so leaving and subscribing again does not replay the messages.
    bool messagesScheduled_ = false;
};

}  // namespace Services
