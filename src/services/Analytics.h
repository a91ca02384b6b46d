#pragma once
// Analytics, crash reporting and messaging: the outside services the analytics facade uses.
//
// ServiceApp: the services' common start. The dependency check is asynchronous: its status
// (from the configuration, "analytics.dependencyStatus") arrives on the worker thread a
// moment later. Only Available lets the other services start for real; until the check says
// so, events are still accepted (and recorded) as a real service would queue them.
//
// AnalyticsService: events by name, without parameters. The sandbox writes them to
// <state>/analytics/events.jsonl, one JSON object a line ({"name", "session", "time"}, and
// "rejected": reason for a name a real service would refuse: empty, over 40 characters, not
// starting with a letter, other characters than letters, digits and _, or a reserved
// prefix "aurora_", "sandbox_", "sys_"). Lines are
// written in batches, at most every 60 s and at exit; the file is kept under 5 MB by
// dropping its oldest lines. Main thread.
//
// CrashService: breadcrumbs (the last 64 KB kept), a crash handler installed at start (see
// CrashHandler.h) and the report that the last run left behind, handed over at this start.
// Log is callable from any thread.
//
// MessagingService: the registration token and incoming messages (from the configuration),
// delivered to subscribers on the worker thread: each token subscriber hears the token half a
// second after subscribing; the configured messages follow their delays from the first
// message subscription. (The facade subscribes only after a dependency check came back
// Available, as the real service requires.)

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ServiceError.h"

namespace Services {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
// "Available", "UnavailableDisabled", ...: the names in services.json and in the log.
const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name);

enum class ServiceLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

class ServiceApp {
public:
    virtual ~ServiceApp() = default;
    // Answers once per call, on the worker thread.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked) = 0;
    virtual void SetLogLevel(ServiceLogLevel level) = 0;
    virtual ServiceLogLevel LogLevel() const = 0;
    // The default app's name; empty until a check came back Available.
    virtual std::string DefaultAppName() const = 0;
};

// Why a real analytics service would refuse an event name; empty if it would not.
std::string EventNameProblem(std::string_view name);
constexpr size_t kMaxEventNameLength = 40;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name) = 0;
    // Writes what is waiting now (the sink does this by itself every 60 s and at exit).
    virtual void Flush() = 0;
};

class CrashService {
public:
    virtual ~CrashService() = default;
    // One breadcrumb line; kept in memory (last 64 KB) and written into a crash report.
    virtual void Log(std::string_view message) = 0;
    virtual std::string Breadcrumbs() const = 0;
    // The report the previous run left in <state>/crashes/, handed over at this start; empty
    // if it ended cleanly.
    virtual std::optional<std::string> ReportFromLastRun() const = 0;
};

struct Message {
    std::string from;
    std::string messageId;
    std::vector<std::pair<std::string, std::string>> data;
};

class MessagingService {
public:
    virtual ~MessagingService() = default;
    // Every call adds one more subscription. The token (and each message) is delivered to
    // every subscriber, on the worker thread.
    virtual SubscriptionId SubscribeTokenReceived(std::function<void(const std::string&)> fn) = 0;
    virtual SubscriptionId SubscribeMessageReceived(std::function<void(const Message&)> fn) = 0;
    virtual void Unsubscribe(SubscriptionId id) = 0;
};

}  // namespace Services
