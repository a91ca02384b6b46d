#pragma once
// The walkable gallery: the HUD and the ad pacing come back on, and the player is put at
// its authored start.

#include <string>

#include "game/menus/MenuScreen.h"

namespace Dusklore {

class PlayerManager;

class Gallery : public MenuScreen {
public:
    Engine::Ref<PlayerManager> playerManager;

    void Start() override;

    void Analytics(const std::string& str) { SendAnalytics(str); }
};

}  // namespace Dusklore
