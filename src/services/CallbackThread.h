#pragma once
// The worker thread on which the sandbox services deliver their callbacks, as a real SDK
// delivers them off the main thread. Tasks are scheduled for a moment of the services'
// clock; the clock only moves when the frame says so (AdvanceTo), and AdvanceTo returns
// once every task due by then has run, so what a frame sees does not depend on how the two
// threads happened to interleave.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace Services {

class CallbackThread {
public:
    CallbackThread();
    ~CallbackThread();  // drops what is not yet due and joins
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Runs `task` on the worker once the clock reaches `now + delay` (seconds). Any thread.
    void After(double delay, std::function<void()> task);
    // Moves the clock to `time` (never back) and waits until every task due has run.
    void AdvanceTo(double time);
    // Waits until every task due by the current clock has run.
    void Settle();
    double Now() const;
    bool OnWorker() const { return std::this_thread::get_id() == thread_.get_id(); }
    void Stop();

private:
    struct Task {
        double due;
        uint64_t order;  // tasks due at the same moment run in the order they were given
        std::function<void()> run;
        bool operator>(const Task& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    void Loop();
    bool HasDue() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::priority_queue<Task, std::vector<Task>, std::greater<Task>> tasks_;
    double now_ = 0;
    uint64_t nextOrder_ = 0;
    bool running_ = false;  // a task is running now
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace Services
