/*
 * Turns window focus changes into focus and app-state notifications. The main thread records the
 * new state at once and queues the notification, so State() can be ahead of what subscribers have
 * heard. Both subscriber maps draw ids from one counter under the same mutex.
 */
#include "services/SandboxLifecycle.h"

#include <vector>

namespace Services {

SubscriptionId SandboxLifecycle::SubscribeAppState(std::function<void(AppState)> onChange) {
    std::lock_guard lock(mutex_);
    stateSubs_[next_] = std::move(onChange);
    return next_++;
}

void SandboxLifecycle::UnsubscribeAppState(SubscriptionId id) {
    std::lock_guard lock(mutex_);
    stateSubs_.erase(id);
}

SubscriptionId SandboxLifecycle::SubscribeFocus(std::function<void(bool)> onChange) {
    std::lock_guard lock(mutex_);
    focusSubs_[next_] = std::move(onChange);
    return next_++;
}

void SandboxLifecycle::UnsubscribeFocus(SubscriptionId id) {
    std::lock_guard lock(mutex_);
    focusSubs_.erase(id);
}

AppState SandboxLifecycle::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void SandboxLifecycle::FocusChanged(bool focused) {
    const AppState state = focused ? AppState::Foreground : AppState::Background;
    bool changed;
    {
        std::lock_guard lock(mutex_);
        // The state starts as Foreground, so a first focus gain tells focus subscribers but not
        // state subscribers.
        changed = state != state_;
        state_ = state;
    }
    worker_.After(0, [this, focused, state, changed] {
        // Copied under the lock and called without it, so a callback may subscribe or unsubscribe.
        // One removed after the copy is still called this time.
        std::vector<std::function<void(bool)>> focus;
        std::vector<std::function<void(AppState)>> states;
        {
            std::lock_guard lock(mutex_);
            for (auto& [_, f] : focusSubs_) focus.push_back(f);
            if (changed)
                for (auto& [_, f] : stateSubs_) states.push_back(f);
        }
        for (auto& f : focus)
            if (f) f(focused);
        for (auto& f : states)
            if (f) f(state);
    });
}

}  // namespace Services
