#pragma once
// The networks and the consent library answer on the services' worker thread, as a real SDK
// does. Everything they answer is carried to the main thread before it touches an adapter,
// the orchestrator or the analytics facade; an answer for an adapter that has gone by then
// is dropped.
//
// The answers wait in one queue that is run at the start of each frame, after the services
// have delivered everything due by then, and only what was queued before that moment runs:
// so a headless run with the same seed sees every answer in the same frame, however the two
// threads happened to interleave.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Runtime.h"

namespace TrevikAds {

class MainThreadQueue final : public Engine::Subsystem {
public:
    // The runtime's queue, added on first use. Main thread.
    static MainThreadQueue& Of(Engine::Runtime& runtime);

    explicit MainThreadQueue(Engine::Runtime& runtime) : runtime_(runtime) {}
    // Any thread.
    void Post(std::function<void()> fn);
    void OnFrameBegin() override;

private:
    Engine::Runtime& runtime_;
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

// Queues `fn(self)` for the main thread. Callable from any thread.
template <class T>
void PostToMain(MainThreadQueue* queue, const Engine::Ref<T>& self, std::function<void(T&)> fn) {
    queue->Post([self, fn = std::move(fn)] {
        if (T* live = self.Get()) fn(*live);
    });
}

// The current runtime's queue, for a callback made now on the main thread.
inline MainThreadQueue* MainQueue() {
    return &MainThreadQueue::Of(Engine::Runtime::Current());
}

}  // namespace TrevikAds
