/*
 * Keeps a list of notifications with due times, mirrored to a JSON file, and delivers them on the
 * desktop or through user timers. The constructor loads the list; Send adds to it, Poll removes
 * and shows what has come due, and HandOver starts timers for what is left. A filled timerUnit
 * marks an entry as the timer's business: Poll then drops it without showing it. Changes to the
 * list are followed by Save, and outside commands go through RunCommand, which blocks until they
 * end.
 */
#include "services/Notifications.h"

#include <fcntl.h>
#include <libnotify/notify.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "services/StoredTime.h"

extern char** environ;

namespace Services {

namespace {

using namespace std::chrono;

// Every user timer of the kit is named so; a pending file naming any other unit is not obeyed
// (the stop at cancel would otherwise stop whatever timer of the user the file names).
constexpr const char* kUnitPrefix = "dusklore-notification-";

int64_t Millis(system_clock::time_point t) {
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// Keeps a message to one log line. Text without a newline comes back whole; text that is empty or
// starts with a newline gives "no message".
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no message" : line;
}

// The desktop's notification server, through libnotify. Initialised once per process.
bool ShowOnDesktop(const LocalNotification& n, const std::string& appName, std::string& error) {
    // Being static, this keeps the first call's outcome and name: a failed start is not tried
    // again in this process.
    static const bool ready = notify_init(appName.c_str());
    if (!ready) {
        error = "libnotify could not start";
        return false;
    }
    NotifyNotification* shown =
        notify_notification_new(n.title.c_str(), n.text.c_str(), n.smallIcon.c_str());
    GError* failure = nullptr;
    const bool ok = notify_notification_show(shown, &failure);
    if (failure) {
        error = failure->message;
        g_error_free(failure);
    }
    g_object_unref(G_OBJECT(shown));
    return ok;
}

}  // namespace

// All or nothing: one malformed entry rejects the whole text, and Load then sets the file aside.
// With exceptions off, broken JSON parses to a discarded value, which fails the is_object test.
std::optional<std::vector<LocalNotification>> ParsePendingNotifications(const std::string& text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("notifications") || !json["notifications"].is_array())
        return std::nullopt;
    std::vector<LocalNotification> pending;
    for (const nlohmann::json& item : json["notifications"]) {
        if (!item.is_object()) return std::nullopt;
        LocalNotification n;
        for (auto [key, field] : {std::pair{"id", &n.id},
                                  {"title", &n.title},
                                  {"text", &n.text},
                                  {"smallIcon", &n.smallIcon},
                                  {"largeIcon", &n.largeIcon},
                                  {"customData", &n.customData},
                                  {"timer", &n.timerUnit}}) {
            // A missing field stays empty, while one of the wrong type rejects the list; only id
            // and due are required, just below.
            if (!item.contains(key)) continue;
            if (!item[key].is_string()) return std::nullopt;
            *field = item[key].get<std::string>();
        }
        std::optional<system_clock::time_point> due;
        if (item.contains("due")) due = StoredTime<milliseconds>(item["due"]);
        if (n.id.empty() || !due) return std::nullopt;
        n.due = *due;
        pending.push_back(std::move(n));
    }
    return pending;
}

std::string FormatPendingNotifications(const std::vector<LocalNotification>& pending) {
    nlohmann::json list = nlohmann::json::array();
    for (const LocalNotification& n : pending) {
        nlohmann::json item{{"id", n.id},
                            {"title", n.title},
                            {"text", n.text},
                            {"smallIcon", n.smallIcon},
                            {"largeIcon", n.largeIcon},
                            {"customData", n.customData},
                            {"due", Millis(n.due)}};
        if (!n.timerUnit.empty()) item["timer"] = n.timerUnit;
        list.push_back(std::move(item));
    }
    return nlohmann::json{{"notifications", list}}.dump(2) + "\n";
}

// Reads the child's output to its end before waiting for it. The other way round, a child that
// fills the pipe would block on writing while this waits for its exit.
int RunCommand(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) return 127;
    int pipeFds[2];
    // Close-on-exec keeps the original pipe ends out of the started program; the copies that dup2
    // makes on 1 and 2 stay open there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return 127;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would never reach the end of
    // the stream.
    close(pipeFds[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
    }
    close(pipeFds[0]);
    int status = 127;
    if (spawned == 0) {
        int raw = 0;
        while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        // An exit code passes through; a death by signal adds 128, as shells report it, so signal
        // 9 gives 137.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else {
        // posix_spawnp returns the error number instead of setting errno.
        text = argv[0] + ": " + std::strerror(spawned);
    }
    if (output) *output = std::move(text);
    return status;
}

NotificationsKit::NotificationsKit(Options options) : options_(std::move(options)) {
    Load();
}

NotificationsKit::~NotificationsKit() = default;

system_clock::time_point NotificationsKit::Now() const {
    return options_.clock ? options_.clock() : system_clock::now();
}

void NotificationsKit::Load() {
    if (options_.pendingFile.empty() || !std::filesystem::exists(options_.pendingFile)) return;
    std::ifstream in(options_.pendingFile);
    std::stringstream text;
    text << in.rdbuf();
    if (auto pending = ParsePendingNotifications(text.str())) {
        pending_ = std::move(*pending);
        return;
    }
    // Set aside, not deleted: someone may want to see what broke it.
    const std::filesystem::path aside = options_.pendingFile.string() + ".damaged";
    std::error_code ec;
    std::filesystem::rename(options_.pendingFile, aside, ec);
    Engine::Log::Warning("notifications: " + options_.pendingFile.string() +
                         " is damaged; set aside as " + aside.filename().string() +
                         ", no notification is pending");
}

// Rewrites the whole list. ReplaceFileAtomically reports trouble as a non-empty text; that is only
// logged, and the list in memory stays in use.
void NotificationsKit::Save() {
    if (options_.pendingFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(options_.pendingFile.parent_path(), ec);
    if (!Engine::ReplaceFileAtomically(options_.pendingFile, FormatPendingNotifications(pending_))
             .empty())
        Engine::Log::Warning("notifications: could not write " + options_.pendingFile.string());
}

void NotificationsKit::Initialize(bool cancelPendingNotifications) {
    if (!cancelPendingNotifications || pending_.empty()) return;
    for (const LocalNotification& n : pending_) {
        // Matches at position 0 only; an entry without a timer has an empty unit and is skipped
        // too. Skipped entries still leave the list below.
        if (n.timerUnit.rfind(kUnitPrefix, 0) != 0) continue;
        std::string output;
        // A timer that already fired or was removed by hand is not an error worth a line.
        RunCommand({options_.stopCommand, "--user", "stop", n.timerUnit + ".timer"}, &output);
    }
    pending_.clear();
    Save();
}

std::string NotificationsKit::Send(const std::string& title, const std::string& text, seconds delay,
                                   const std::string& smallIcon, const std::string& largeIcon,
                                   const std::string& customData) {
    LocalNotification n;
    const auto now = Now();
    // The counter separates notifications sent in the same millisecond, and the time separates
    // runs, as the counter restarts at 1: 1700000000000 ms and counter 1 give "1700000000000-1".
    n.id = std::to_string(Millis(now)) + "-" + std::to_string(nextId_++);
    n.title = title;
    n.text = text;
    n.smallIcon = smallIcon.empty() ? options_.defaultIcon : smallIcon;
    n.largeIcon = largeIcon;
    n.customData = customData;
    // A negative delay counts as 0, which makes the entry due at once.
    n.due = now + std::max(delay, seconds(0));
    pending_.push_back(std::move(n));
    Save();
    return pending_.back().id;
}

void NotificationsKit::Poll() {
    const auto now = Now();
    std::vector<LocalNotification> due;
    // Puts the entries still ahead first and the due ones at the back, each group in its old
    // order. An entry whose due time equals now counts as due.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const LocalNotification& n) { return n.due > now; });
    if (split == pending_.end()) return;
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    // Saved before anything is shown, so a crash while showing does not bring the same
    // notifications up again in the next run.
    Save();
    for (const LocalNotification& n : due) {
        if (!n.timerUnit.empty()) continue;  // its user timer shows it
        std::string error;
        const bool shown =
            options_.show ? options_.show(n, error) : ShowOnDesktop(n, options_.appName, error);
        // Logged once per kit. Later notifications are still tried, but one that could not be
        // shown is already off the list and is not retried.
        if (!shown && !serverMissingLogged_) {
            serverMissingLogged_ = true;
            Engine::Log::Warning("notifications: no desktop notification server (" +
                                 FirstLine(error) + "); due notifications are not shown");
        }
    }
}

bool NotificationsKit::StartTimer(LocalNotification& n) {
    // Whole seconds, cut towards zero: 90.9 s left becomes 90. Time already past is raised to 1
    // below, so an overdue entry still gets a timer.
    const auto left = duration_cast<seconds>(n.due - Now()).count();
    const std::string unit = kUnitPrefix + n.id;
    // The first "--" ends the timer command's options and the second the notify command's, so a
    // title that starts with a dash stays a title.
    std::vector<std::string> argv{options_.timerCommand,
                                  "--user",
                                  "--collect",
                                  "--unit=" + unit,
                                  "--on-active=" + std::to_string(std::max<int64_t>(left, 1)) + "s",
                                  "--timer-property=AccuracySec=1s",
                                  "--description=" + options_.appName + " reminder",
                                  "--",
                                  options_.notifyCommand,
                                  "--app-name=" + options_.appName,
                                  "--icon=" + n.smallIcon,
                                  "--",
                                  n.title,
                                  n.text};
    std::string output;
    const int status = RunCommand(argv, &output);
    if (status != 0) {
        Engine::Log::Warning("notifications: no user service manager (" + options_.timerCommand +
                             " exited with " + std::to_string(status) + ": " + FirstLine(output) +
                             "); pending notifications arrive only while the game runs");
        return false;
    }
    // Set only after success. Once HandOver has saved it, the name lets Initialize stop the timer
    // in a later run and keeps Poll from showing the notification a second time.
    n.timerUnit = unit;
    return true;
}

// Entries that already have a timer are passed over, so a second call starts nothing twice. When
// one fails, the timers started before it are still recorded by the Save at the end.
void NotificationsKit::HandOver() {
    if (!options_.handOverAtExit) return;
    bool changed = false;
    for (LocalNotification& n : pending_) {
        if (!n.timerUnit.empty()) continue;
        if (!StartTimer(n)) break;  // one line is enough: the next would fail alike
        changed = true;
    }
    if (changed) Save();
}

}  // namespace Services
