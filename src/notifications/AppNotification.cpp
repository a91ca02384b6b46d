/*
 * Turns focus changes into calls on ReminderKit: gaining focus cancels, losing it picks a text and
 * sends it. Without a kit it only logs a warning.
 */
#include "notifications/AppNotification.h"

#include "notifications/ReminderKit.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"

namespace {

// The player's language row, as the options store it.
constexpr const char* kLanguageKey = "language";

}  // namespace

// With three translations, row 2 reads the third; row 3 or a negative row falls back to
// `messeges`, which may itself be null.
const AppNotifications* AppNotification::Messages() const {
    const int row = Engine::Settings::GetInt(kLanguageKey, 0);
    if (row >= 0 && row < static_cast<int>(translations.size())) {
        const auto& own = translations[row];
        if (own && !own->Notifications.empty()) return own.get();
    }
    return messeges.get();
}

void AppNotification::OnApplicationFocus(bool focused) {
    ReminderKit* kit = ReminderKit::Instance();
    if (!kit) {
        Engine::Log::Warning("reminders: no notifications kit in the scene");
        return;
    }
    if (focused) {
        kit->Initialize(true);
        return;
    }
    const AppNotifications* list = Messages();
    const int count = list ? static_cast<int>(list->Notifications.size()) : 0;
    if (count == 0) return;
    // The return above guarantees at least one text to draw from.
    index = Engine::Random::Range(0, count);
    messege = list->Notifications[index];
    kit->SendNotification(Title, messege, Delay, "", "", "");
}
