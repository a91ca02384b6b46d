#pragma once
// The app's focus and foreground/background changes, as an outside SDK reports them: the
// window's focus gained or lost turns into Foreground or Background (on a desktop a window
// that loses focus is what a phone app going to the background is). Subscribers are told on
// the services' worker thread, like a real SDK's notifications; whoever must act on the main
// thread posts the work there (Engine::Runtime::PostToMainThread).
//
// Device facts (memory, reachability, screen size and density, sleep timeout, links,
// version and identifier) are the runtime's Engine::AppServices; this adds only what is
// pushed rather than asked.

#include <functional>

#include "services/ServiceError.h"

namespace Services {

enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);  // "Foreground" / "Background"

class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;
    // Every call adds one more subscription (an SDK does not deduplicate).
    virtual SubscriptionId SubscribeAppState(std::function<void(AppState)> onChange) = 0;
    virtual void UnsubscribeAppState(SubscriptionId id) = 0;
    virtual SubscriptionId SubscribeFocus(std::function<void(bool focused)> onChange) = 0;
    virtual void UnsubscribeFocus(SubscriptionId id) = 0;
    virtual AppState State() const = 0;
};

}  // namespace Services
