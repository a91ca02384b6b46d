#pragma once
// The reminder texts, authored as a data asset: any number of them, none included. One asset
// per language; the reminder picks the one of the player's language.
//
//   {"asset": "AppNotifications", "fields": {"Notifications": ["...", "..."]}}

#include <string>
#include <vector>

#include "platform/core/Resources.h"

class AppNotifications : public Engine::Asset {
public:
    std::vector<std::string> Notifications;
};
