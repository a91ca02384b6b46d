/*
 * Registers the reminder asset and components under the names that scene and template data use,
 * binding each exposed field or method to its member. A renamed string here no longer matches
 * existing data.
 */
#include "notifications/NotificationTypes.h"

#include "notifications/AppNotification.h"
#include "notifications/AppNotifications.h"
#include "notifications/NotificationController.h"
#include "notifications/ReminderKit.h"

void RegisterNotificationTypes(Engine::Registry& r) {
    // One known name stands for the whole set, which makes a second call harmless.
    if (r.Find("AppNotification")) return;
    r.Asset<AppNotifications>("AppNotifications")
        .Field("Notifications", &AppNotifications::Notifications);
    r.Component<AppNotification>("AppNotification")
        .Field("messeges", &AppNotification::messeges)
        .Field("translations", &AppNotification::translations)
        .Field("messege", &AppNotification::messege)
        .Field("index", &AppNotification::index);
    r.Component<NotificationController>("NotificationController")
        .Field("NotificationsPrefab", &NotificationController::NotificationsPrefab)
        .Method("Init", &NotificationController::Init);
    r.Component<ReminderKit>("ReminderKit");
}
