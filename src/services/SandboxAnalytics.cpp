/*
 * Serves analytics events, crash breadcrumbs and messaging from local state and the configuration.
 * Logged events gather in memory as JSON lines until Tick or Flush appends them to a file of
 * limited size. Breadcrumbs go both to the crash handler and into a bounded queue. Dependency
 * results, tokens and messages arrive later through the hub's worker, which calls subscribers with
 * the lock released.
 */
#include "services/SandboxAnalytics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "services/CrashHandler.h"

namespace Services {

// ---------------------------------------------------------------- app

void SandboxServiceApp::CheckAndFixDependencies(std::function<void(DependencyStatus)> onChecked) {
    const DependencyStatus status = hub_.config.dependencyStatus;
    // available_ is set before the callback, so DefaultAppName already gives the name there.
    hub_.worker.After(hub_.config.dependencyDelay, [this, status, onChecked] {
        if (status == DependencyStatus::Available) available_ = true;
        if (onChecked) onChecked(status);
    });
}

std::string SandboxServiceApp::DefaultAppName() const {
    return available_ ? "[DEFAULT]" : "";
}

// ---------------------------------------------------------------- event sink

EventSink::EventSink(SandboxHub& hub, std::filesystem::path file, std::string session, size_t cap)
    : hub_(hub), file_(std::move(file)), session_(std::move(session)), cap_(cap) {}

void EventSink::LogEvent(std::string_view name) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(hub_.Now().time_since_epoch())
            .count();
    nlohmann::json line{{"name", std::string(name)}, {"session", session_}, {"time", ms}};
    // A real service would drop these; the sink keeps them, marked, so they are found.
    if (std::string problem = EventNameProblem(name); !problem.empty()) line["rejected"] = problem;
    std::lock_guard lock(mutex_);
    // The replace handler swaps bytes that are not valid UTF-8 for the replacement character,
    // where dump would otherwise throw.
    pending_.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

size_t EventSink::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void EventSink::Tick(double now) {
    // Only this timed path moves lastWrite_, so a direct Flush does not put off the next batch.
    if (now - lastWrite_ < kBatchSeconds) return;
    lastWrite_ = now;
    Flush();
}

void EventSink::Flush() {
    std::vector<std::string> batch;
    {
        // The swap is all that happens under the lock, so threads that log do not wait for the
        // disk.
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // No state folder (a bare test runtime): the events are dropped, never written elsewhere.
    if (batch.empty() || file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    {
        std::ofstream out(file_, std::ios::app);
        for (const std::string& l : batch) out << l << '\n';
        if (!out) {
            Engine::Log::Warning("analytics: could not write " + file_.string());
            return;
        }
    }
    // file_size runs first because it sets ec. On failure it returns the largest value, which gets
    // past the cap test and is caught by ec.
    if (std::filesystem::file_size(file_, ec) <= cap_ || ec) return;
    // Over the cap: keep the newest lines that fit, written beside and renamed over.
    std::ifstream in(file_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(std::move(l));
    size_t keep = 0, size = 0;
    // Counts back from the newest line, with one byte more for each newline. With a cap of 10 and
    // lines of 4, 3 and 4 bytes it adds 5, then 4, and stops before 14, so keep is 2.
    while (keep < lines.size() && size + lines[lines.size() - 1 - keep].size() + 1 <= cap_)
        size += lines[lines.size() - 1 - keep++].size() + 1;
    std::string kept;
    kept.reserve(size);
    for (size_t i = lines.size() - keep; i < lines.size(); ++i) kept += lines[i] + '\n';
    Engine::ReplaceFileAtomically(file_, kept);
}

// ---------------------------------------------------------------- crashes

void SandboxCrashes::Log(std::string_view message) {
    CrashHandler::AddBreadcrumb(message);
    std::lock_guard lock(mutex_);
    lines_.emplace_back(message);
    // The extra byte is the newline that Breadcrumbs adds, so bytes_ equals the length of its
    // result. A total of exactly 65536 is kept; beyond it the oldest lines go.
    bytes_ += message.size() + 1;
    while (bytes_ > kBreadcrumbBytes && !lines_.empty()) {
        bytes_ -= lines_.front().size() + 1;
        lines_.pop_front();
    }
}

std::string SandboxCrashes::Breadcrumbs() const {
    std::lock_guard lock(mutex_);
    std::string all;
    all.reserve(bytes_);
    for (const std::string& l : lines_) all += l + '\n';
    return all;
}

// ---------------------------------------------------------------- messaging

SubscriptionId SandboxMessaging::SubscribeTokenReceived(
    std::function<void(const std::string&)> fn) {
    SubscriptionId id;
    {
        std::lock_guard lock(mutex_);
        id = next_++;
        tokenSubs_[id] = fn;
    }
    // A new subscriber hears the current token, a moment later, as a real service does.
    const std::string token = hub_.config.messagingToken;
    hub_.worker.After(0.5, [this, id, token] {
        std::function<void(const std::string&)> f;
        {
            // Looked up again when due, so a subscriber who left within the half second is not
            // called.
            std::lock_guard lock(mutex_);
            auto it = tokenSubs_.find(id);
            if (it == tokenSubs_.end()) return;
            f = it->second;
        }
        if (f) f(token);
    });
    return id;
}

SubscriptionId SandboxMessaging::SubscribeMessageReceived(std::function<void(const Message&)> fn) {
    std::lock_guard lock(mutex_);
    SubscriptionId id = next_++;
    messageSubs_[id] = std::move(fn);
    // The first subscriber starts the single run of configured messages. Each goes to whoever is
    // subscribed when it is due, so a late subscriber misses the earlier ones.
    if (!messagesScheduled_) {
        messagesScheduled_ = true;
        for (const SandboxMessage& m : hub_.config.messages) {
            hub_.worker.After(m.delay, [this, message = m.message] {
                // Copied out so that a callback may subscribe or unsubscribe without locking
                // mutex_ twice.
                std::vector<std::function<void(const Message&)>> subs;
                {
                    std::lock_guard lock(mutex_);
                    for (auto& [_, f] : messageSubs_) subs.push_back(f);
                }
                for (auto& f : subs)
                    if (f) f(message);
            });
        }
    }
    return id;
}

void SandboxMessaging::Unsubscribe(SubscriptionId id) {
    std::lock_guard lock(mutex_);
    tokenSubs_.erase(id);
    messageSubs_.erase(id);
}

}  // namespace Services
