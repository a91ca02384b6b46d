#pragma once
// The not-responding supervisor: a watchdog thread that the main thread feeds with a
// heartbeat every frame. When the heartbeat stops for kStallSeconds (a frame stuck in a
// loop, a lock, a long synchronous load), it writes one report to <state>/anr/ (the time,
// the scene, how long the main thread has been stuck so far, the crash reporter's
// breadcrumbs) and logs one line. Should the game come back, the first heartbeat rewrites
// the report with the stall's whole length; a game that never comes back still leaves the
// first one. One report per stall: that heartbeat also re-arms it.
//
// The registry owns the runtime's supervisor and feeds it at the start of every frame, so
// the supervisor never needs to know the game; the game only starts it:
//
//   Services::ANRSupervisor::create();
//   Services::ANRSupervisor::start();
//
// Until started, heartbeats are taken and nothing is watched. Time comes from a clock that
// tests replace; CheckNow() is the watchdog's single step, which tests drive themselves
// instead of starting the thread.

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Services {

class ANRSupervisor {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr double kStallSeconds = 5;
    static constexpr double kLoadStallSeconds = 60;
    // How often the watchdog thread looks (a stall is seen at most this late).
    static constexpr double kCheckSeconds = 0.5;

    struct Options {
        std::filesystem::path reportDir;           // empty: the line is logged, no report kept
        Clock clock;                               // empty: the steady clock
        std::function<std::string()> breadcrumbs;  // any thread
        // How generateANROnMainThreadTEST holds the main thread; empty: sleeps for real.
        std::function<void(std::chrono::steady_clock::duration)> block;
        double stallSeconds = kStallSeconds;
        // A scene being built holds the main thread by design: only this long counts then.
        double loadStallSeconds = kLoadStallSeconds;
    };

    // ---- the game's calls (the runtime's supervisor, found through the registry) ----
    // Makes the current runtime's supervisor ready (its registry is installed if missing).
    static void create();
    // Starts the watchdog thread; a second start does nothing.
    static void start();
    // Blocks the main thread on purpose for longer than a stall, to see a report come out.
    static void generateANROnMainThreadTEST();

    explicit ANRSupervisor(Options options);
    ~ANRSupervisor();
    ANRSupervisor(const ANRSupervisor&) = delete;
    ANRSupervisor& operator=(const ANRSupervisor&) = delete;

    // Main thread, once a frame: the main thread is alive and showing `scene`.
    void Heartbeat(const std::string& scene);
    // Main thread: a scene load starts or has ended (or failed). While one runs, the main
    // thread is only taken as stuck after loadStallSeconds; each call counts as a heartbeat.
    void SetLoading(bool loading);
    // The watchdog's step: reports the stall if the last heartbeat is kStallSeconds old and
    // this stall was not reported yet. Returns the report's file when one was made (or an
    // empty path when it could only be logged); nothing when there is no new stall.
    std::optional<std::filesystem::path> CheckNow();

    void StartWatching();
    void StopWatching();
    bool Watching() const;
    // Holds the calling thread for stallSeconds + 1 (through Options::block).
    void GenerateStall();

private:
    struct Report {
        std::filesystem::path file;
        std::time_t time = 0;
        std::string scene;
        std::string breadcrumbs;
    };
    std::chrono::steady_clock::time_point Now() const;
    static bool WriteReport(const Report& report, double stalled, bool over);

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point lastBeat_;
    std::string scene_;
    bool reported_ = false;
    bool loading_ = false;
    Report report_;  // the stall reported last, until the heartbeat comes back
    bool stopping_ = false;
    std::thread watchdog_;
};

}  // namespace Services
