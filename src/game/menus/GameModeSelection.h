#pragma once
// The mode selection screen: each mode button sets first person (0) or over the shoulder
// (1) on the controller-mode manager, which lives on the HUD object and so outlasts the
// load, and then loads the chapter to resume ("GameProgress" when it names a chapter, else
// the first chapter) after 1 second behind the loading indicator. The mode itself is never
// saved.
//
// Choosing silences the click sound but does not lock the buttons: every choice runs in
// full (mode, tape, ad, load), until the first load to finish replaces the screen.

#include "game/framework/SfxManager.h"
#include "game/menus/MenuScreen.h"

namespace Dusklore {

class GameControllerModeManager;

class GameModeSelection : public MenuScreen {
public:
    static constexpr float LoadWait = 1;

    Engine::Ref<SfxManager> sfxManager;
    Engine::Ref<Engine::SceneObject> loading;

    void Start() override;
    void Update() override;

    void SelectMode(int index);

    Dusklore::GameControllerModeManager* GameControllerModeManager() const;
    void ShowAd() { RequestInterstitial(); }
    void Analytics(const std::string& str) { SendAnalytics(str); }

protected:
    void ShowCover() override;

private:
    bool _playing = false;
};

}  // namespace Dusklore
