#pragma once
// The gameplay HUD: one object for the whole run, created before the first scene and kept
// across scene loads. It shows and hides the touch controls, the HUD elements and the
// dialogue Next button as cutscenes, dialogues and the options panel come and go, and it is
// the game's guarded gateway to ads and analytics: a failure there (or no ads framework at
// all) only writes one log line.
//
//   situation              Controls        Hud      NextBtn        ad countdown
//   free play              shown, usable   shown    hidden         active
//   dialogue in free play  hidden          hidden   shown          active
//   cutscene               hidden          hidden   as dialogue    stopped
//   options panel open     unchanged       object and options button hidden

#include <string>

#include "game/framework/Singleton.h"
#include "platform/ui/CanvasGroup.h"

namespace Dusklore {

class WatchAdController;

class GameControlManager : public Singleton<GameControlManager> {
public:
    Engine::Ref<Engine::SceneObject> container;
    Engine::Ref<Engine::SceneObject> Cfg;
    Engine::Ref<Engine::CanvasGroup> Controls;
    Engine::Ref<Engine::CanvasGroup> Hud;
    Engine::Ref<Engine::CanvasGroup> ControlsMovement;
    Engine::Ref<Engine::SceneObject> NextBtn;
    Engine::Ref<Engine::SceneObject> Actionbtn;
    Engine::Ref<WatchAdController> adController;
    bool isTimelinePlaying = false;

    void Awake() override;

    void GameControlsStatus(bool value);
    void ControlsStatus(bool status);
    void NextbtnStatus(bool status);
    void CheckOptionsPanelStatus(bool status);

    // Told of every request through the gateways, whether or not a service answers it:
    // the ad kind ("inter", "rewarded", "banner") and the analytics event name.
    static inline Engine::Event<const std::string&> adRequested;
    static inline Engine::Event<const std::string&> analyticsRequested;

    void Analytics(const std::string& str);
    void ShowAds();
    void RewardedAds();
    void BannerRefresh();

    bool IsDialoging() const { return _isDialoging; }

private:
    void SetGroups(bool shown, bool controlsUsable);
    bool _isDialoging = false;
};

// Creates the HUD from the template "GameControlsManager" before the first scene.
class GameControlsSpawner {
public:
    static void OnRuntimeInitialized(Engine::Runtime& runtime);
};

// On the options panel: tells the HUD when the panel opens and closes.
class OptionsPanelController : public Engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Dusklore
