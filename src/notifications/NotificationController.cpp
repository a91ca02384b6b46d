/*
 * Creates the kit object under this one, then initialises the kit.
 */
#include "notifications/NotificationController.h"

#include "notifications/ReminderKit.h"
#include "platform/core/Log.h"

void NotificationController::Start() {
    Init();
}

void NotificationController::Init() {
    if (!NotificationsPrefab) {
        Engine::Log::Warning("reminders: NotificationController has no NotificationsPrefab");
        return;
    }
    // Instantiating comes first because the kit registers itself as the instance in its Awake.
    Engine::Runtime::Current().Instantiate(*NotificationsPrefab, &GetTransform());
    if (ReminderKit* kit = ReminderKit::Instance()) kit->Initialize(true);
}
