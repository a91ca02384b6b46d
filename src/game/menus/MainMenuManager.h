#pragma once
// The main menu: Continue (only with saved progress) and Play lead, after the tape sound
// and a black screen, to the mode selection; the other buttons open the options panel, the
// gallery, the privacy page, the community server and the way out.
//
// What stays true: once Continue or Play has begun a start, neither does anything again
// until the scene is replaced, and pointer presses no longer click. The other buttons never
// look at that.
//
// Timings, in game seconds: Continue / Play wait 2.5 (tape, black) and then 1 more before
// the mode selection loads; Gallery shows black at once and loads after 1.
//
// Play with saved progress first asks, on `confirmNewGame`, whether to throw the story away
// (ConfirmNewGame goes on as Play always does, CancelNewGame keeps everything); a scene
// without that panel starts at once. A link that no browser would open shows
// `linkNotice` with the address in `linkNoticeText`, so the player can type it elsewhere.

#include "game/framework/SfxManager.h"
#include "game/menus/MenuScreen.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

struct LinkOutcome;

class MainMenuManager : public MenuScreen {
public:
    static constexpr float TapeWait = 2.5f;
    static constexpr float LoadWait = 1;

    Engine::Ref<Engine::SceneObject> continueButton;
    Engine::Ref<Engine::SceneObject> mainMenu;
    Engine::Ref<Engine::SceneObject> optionsMenu;
    Engine::Ref<Engine::SceneObject> black;
    Engine::Ref<SfxManager> sfxManager;
    Engine::Ref<Engine::SceneObject> confirmNewGame;  // optional
    Engine::Ref<Engine::SceneObject> linkNotice;      // optional
    Engine::Ref<Engine::TextLabel> linkNoticeText;    // optional

    void Start() override;
    void Update() override;

    void Continue();
    void Play();
    void ConfirmNewGame();
    void CancelNewGame();
    void Options();
    void Back();
    void Gallery();
    void Privacy();
    void DiscordOpen();
    void Exit();
    void CloseLinkNotice();

    void ShowAd() { RequestInterstitial(); }
    void ShowRewardedAd() { RequestRewarded(); }
    void Analytics(const std::string& str) { SendAnalytics(str); }

protected:
    void ShowCover() override;

private:
    Engine::Routine BeginGameplay();
    void StartNewGame();
    void ShowLinkOutcome(const LinkOutcome& outcome);
    bool _playing = false;
};

}  // namespace Dusklore
