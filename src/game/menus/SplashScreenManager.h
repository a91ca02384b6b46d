#pragma once
// The first scene: the HUD and the ad pacing are put away, and after 11 seconds of game
// time the main menu loads. On the very first launch nothing the player does shortens the
// wait; from then on (the setting "SplashSeen", ours) any key, click, touch or pad button
// ends it at once and the main menu loads as it would have at the end.

#include "game/menus/MenuScreen.h"

namespace Dusklore {

class SplashScreenManager : public MenuScreen {
public:
    static constexpr float Wait = 11;
    static constexpr const char* SeenKey = "SplashSeen";

    void Start() override;
    void Update() override;

private:
    Engine::Routine Waiting();
    bool _skippable = false;
    bool _skip = false;
};

}  // namespace Dusklore
