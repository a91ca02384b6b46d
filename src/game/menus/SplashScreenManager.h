#pragma once
// The first scene: the HUD and the ad pacing are put away, and after 11 seconds of game
// time the main menu loads. Nothing the player does shortens the wait.

#include "game/menus/MenuScreen.h"

namespace Dusklore {

class SplashScreenManager : public MenuScreen {
public:
    static constexpr float Wait = 11;

    void Start() override;
};

}  // namespace Dusklore
