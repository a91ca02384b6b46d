#pragma once
// The notifications kit's own scene object: what the game's reminders schedule and cancel
// through, on the services' local-notifications kit. The first one created serves.
//
// Every cancelling initialise and every schedule is also announced (`cancelled`,
// `scheduled`), for the autoplay's records.

#include <chrono>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

class ReminderKit : public Engine::Component {
public:
    static ReminderKit* Instance();

    // Ready to schedule; with `cancelPendingNotifications` every pending one is dropped.
    void Initialize(bool cancelPendingNotifications);
    // One notification `delay` from now (no icon: the kit's own), even with the game closed.
    void SendNotification(const std::string& title, const std::string& text,
                          std::chrono::seconds delay, const std::string& smallIcon,
                          const std::string& largeIcon, const std::string& customData);

    static inline Engine::Event<std::string, std::string> scheduled;  // title, text
    static inline Engine::Event<> cancelled;

    void Awake() override;

private:
    static inline Engine::Ref<ReminderKit> instance_;
};
