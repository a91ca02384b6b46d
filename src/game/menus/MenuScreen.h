#pragma once
// What the front-end screens share: a background scene load after a wait, behind the
// screen's own cover, and guarded requests to the ads orchestrator and the analytics
// facade. A failed or absent service never stops a screen: it only writes one log line
// ("No Ad", "No RwAd", "No Analytic").
//
// The load replaces the current scene, so the screen (and its waiting routine) ends with it.

#include <memory>
#include <string>

#include "platform/core/Runtime.h"

namespace Dusklore {

class GameControlManager;
class WatchAdController;

class MenuScreen : public Engine::Component {
public:
    // The background load in progress, or none.
    std::shared_ptr<Engine::SceneLoadOperation> Operation() const { return _operation; }

    // Waits `delay` seconds of game time behind the cover, then loads `scene`.
    void SceneLoad(const std::string& scene, float delay);
    // The authored form: load `scene` at once.
    void SceneLoadNow(const std::string& scene) { SceneLoad(scene, 0); }

protected:
    // Shown when a load is started; the splash and the options screen show nothing.
    virtual void ShowCover() {}
    Engine::Routine LoadingScene(std::string scene, float delay);

    void RequestInterstitial();
    void RequestRewarded();
    void SendAnalytics(const std::string& text);

private:
    std::shared_ptr<Engine::SceneLoadOperation> _operation;
};

// The HUD facade and the ad pacing, reached directly: both exist once the HUD object has
// been created at start, and without them the caller's sequence stops here (with an error
// naming the caller) rather than going on half done.
GameControlManager& RequireHud();
WatchAdController& RequireAdPacing();

// A primary press this frame: the mouse's main button or a finger touching down (the
// screens click on it).
bool PointerWentDown();

}  // namespace Dusklore
