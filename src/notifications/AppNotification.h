#pragma once
// A reminder for a player who leaves: each time the game loses the focus, one notification is
// scheduled three hours ahead, its text picked at random from the reminder texts; each time
// it gains the focus, every pending one is cancelled. So at most one is pending in the normal
// run, and it arrives only when the player stays away longer than three hours. Leaving twice
// without coming back schedules two. The random choice has no memory.
//
// The texts are those of the player's language: `translations` holds one list per language
// row of the "language" setting; a row without one (or with an empty one) uses `messeges`.
// The title is the game's name. No texts: nothing is scheduled.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "notifications/AppNotifications.h"
#include "platform/core/Runtime.h"

class AppNotification : public Engine::Component {
public:
    static constexpr const char* Title = "Dusklore";
    static constexpr std::chrono::seconds Delay =
        std::chrono::hours(0) + std::chrono::minutes(180) + std::chrono::seconds(0);

    std::shared_ptr<AppNotifications> messeges;
    std::vector<std::shared_ptr<AppNotifications>> translations;
    std::string messege;  // the text scheduled last
    int32_t index = 0;    // its place in the list

    void OnApplicationFocus(bool focused) override;

    // The list a reminder is picked from now.
    const AppNotifications* Messages() const;
};
