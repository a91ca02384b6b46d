#include "services/CallbackThread.h"

#include "platform/core/Log.h"

namespace Services {

CallbackThread::CallbackThread() : thread_([this] { Loop(); }) {}

CallbackThread::~CallbackThread() {
    Stop();
}

void CallbackThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && !OnWorker()) thread_.join();
}

void CallbackThread::After(double delay, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        tasks_.push(Task{now_ + (delay > 0 ? delay : 0), nextOrder_++, std::move(task)});
    }
    // Only a task due now is worth waking for; later ones wait for AdvanceTo.
    wake_.notify_all();
}

bool CallbackThread::HasDue() const {
    return !tasks_.empty() && tasks_.top().due <= now_;
}

void CallbackThread::AdvanceTo(double time) {
    {
        std::lock_guard lock(mutex_);
        if (time > now_) now_ = time;
    }
    wake_.notify_all();
    Settle();
}

void CallbackThread::Settle() {
    // A callback that schedules more work due at once is waited for as well. Called from
    // the worker itself (a callback asking to settle) it would wait for itself: skip.
    if (OnWorker()) return;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (!running_ && !HasDue()); });
}

double CallbackThread::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void CallbackThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || HasDue(); });
        if (stop_) break;
        Task task = tasks_.top();
        tasks_.pop();
        running_ = true;
        lock.unlock();
        try {
            task.run();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("services: a callback failed: ") + e.what());
        } catch (...) {
            Engine::Log::Error("services: a callback failed");
        }
        lock.lock();
        running_ = false;
        if (!HasDue()) idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

}  // namespace Services
