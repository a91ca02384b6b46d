/*
 * Passes the reminders' requests to the notification service and announces them through static
 * events, after the service call has returned.
 */
#include "notifications/ReminderKit.h"

#include "services/Registry.h"

ReminderKit* ReminderKit::Instance() {
    return instance_.Get();
}

void ReminderKit::Awake() {
    // A later kit does not replace a living one; it takes the place only if the reference is empty
    // when it awakes.
    if (!instance_.Get()) instance_ = this;
}

void ReminderKit::Initialize(bool cancelPendingNotifications) {
    Services::Registry::Get().Notifications().Initialize(cancelPendingNotifications);
    if (cancelPendingNotifications) cancelled.Invoke();
}

void ReminderKit::SendNotification(const std::string& title, const std::string& text,
                                   std::chrono::seconds delay, const std::string& smallIcon,
                                   const std::string& largeIcon, const std::string& customData) {
    Services::Registry::Get().Notifications().Send(title, text, delay, smallIcon, largeIcon,
                                                   customData);
    scheduled.Invoke(title, text);
}
