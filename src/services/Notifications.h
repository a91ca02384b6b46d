#pragma once
// The local-notifications kit: reminders the game schedules for later, shown even when the
// game is no longer running.
//
//   kit.Initialize(/*cancelPendingNotifications=*/true);
//   kit.Send("Dusklore", "The doll is waiting.", std::chrono::hours(3));
//
// Pending notifications live in <state>/notifications/pending.json (written atomically after
// every change), so a crash loses none. While the game runs, Poll() (each frame) shows the
// due ones on the desktop's notification server over D-Bus; without a server it logs one
// line and shows nothing. At exit, HandOver() gives each pending one to a per-user timer of
// the service manager (`systemd-run --user --on-active=<seconds>s ...`, started without a
// shell, the texts passed as arguments) so it arrives with the game closed; Initialize with
// cancelPendingNotifications also stops those timers. Without a user service manager the
// log says so and the notification stays pending for the game's next run.
//
// Main thread. Dates come from a wall clock the tests replace; the commands are settable so
// tests run a stub instead of the service manager.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Services {

struct LocalNotification {
    std::string id;  // given by the kit; also names the user timer
    std::string title;
    std::string text;
    std::string smallIcon;  // empty: the game's icon
    std::string largeIcon;  // empty: none
    std::string customData;
    std::chrono::system_clock::time_point due;
    std::string timerUnit;  // set once handed to a user timer
};

// The pending list as stored; nothing when the text is not a list of notifications.
std::optional<std::vector<LocalNotification>> ParsePendingNotifications(const std::string& text);
std::string FormatPendingNotifications(const std::vector<LocalNotification>& pending);

class NotificationsKit {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    // Shows one notification now; false when nothing could show it.
    using Shower = std::function<bool(const LocalNotification&, std::string& error)>;

    struct Options {
        std::filesystem::path pendingFile;  // empty: kept in memory only
        std::string appName = "Dusklore";
        std::string defaultIcon = "dusklore";
        WallClock clock;  // empty: the system clock
        Shower show;      // empty: the desktop's notification server (libnotify)
        std::string timerCommand = "systemd-run";  // looked up on PATH unless a path
        std::string stopCommand = "systemctl";
        std::string notifyCommand = "notify-send";  // what the timer runs
        bool handOverAtExit = true;
    };

    explicit NotificationsKit(Options options);
    ~NotificationsKit();

    // Ready to schedule; with cancelPendingNotifications every pending notification is
    // dropped and each one's user timer stopped.
    void Initialize(bool cancelPendingNotifications);
    // Schedules one notification `delay` from now; returns its id.
    std::string Send(const std::string& title, const std::string& text, std::chrono::seconds delay,
                     const std::string& smallIcon = {}, const std::string& largeIcon = {},
                     const std::string& customData = {});
    // Shows what is due (not what a user timer will show).
    void Poll();
    // At exit: hands every pending notification to a user timer.
    void HandOver();

    const std::vector<LocalNotification>& Pending() const { return pending_; }

private:
    std::chrono::system_clock::time_point Now() const;
    void Save();
    void Load();
    bool StartTimer(LocalNotification& n);

    Options options_;
    std::vector<LocalNotification> pending_;
    uint64_t nextId_ = 1;
    bool serverMissingLogged_ = false;
};

// Runs `argv` (argv[0] looked up on PATH unless it holds a '/') without a shell and waits;
// returns its exit status (127 when it could not start) and what it wrote.
int RunCommand(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace Services
