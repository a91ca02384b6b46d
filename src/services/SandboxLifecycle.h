#pragma once
// Focus and foreground/background changes from the window, told to subscribers on the
// worker. Internal to src/services; callers see AppLifecycle.

#include <map>
#include <mutex>

#include "services/AppLifecycle.h"
#include "services/CallbackThread.h"

namespace Services {

class SandboxLifecycle final : public AppLifecycle {
public:
    explicit SandboxLifecycle(CallbackThread& worker) : worker_(worker) {}
    SubscriptionId SubscribeAppState(std::function<void(AppState)> onChange) override;
    void UnsubscribeAppState(SubscriptionId id) override;
    SubscriptionId SubscribeFocus(std::function<void(bool)> onChange) override;
    void UnsubscribeFocus(SubscriptionId id) override;
    AppState State() const override;

    // Main thread: the window's focus changed.
    void FocusChanged(bool focused);

private:
    CallbackThread& worker_;
    mutable std::mutex mutex_;
    SubscriptionId next_ = 1;
    std::map<SubscriptionId, std::function<void(AppState)>> stateSubs_;
    std::map<SubscriptionId, std::function<void(bool)>> focusSubs_;
    AppState state_ = AppState::Foreground;
};

}  // namespace Services
