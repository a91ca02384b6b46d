#pragma once
// In-game ad pacing on the HUD: counts active play time down to a forced interstitial,
// showing "Advertising Will Show in N Seconds" for the last five seconds; refreshes the
// banner at a fixed interval; and lets the player remove the banner for a while in exchange
// for a rewarded ad. Every timer runs on game time, so all of it stands still while paused.
// With no ads orchestrator in the run, nothing advances and the panel stays hidden.

#include "game/framework/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class WatchAdController : public Singleton<WatchAdController> {
public:
    bool isActive = false;
    float ForceAdTime = 120;
    float BannerRefreshAdTime = 120;
    Engine::Ref<Engine::SceneObject> TimerPanel;
    Engine::Ref<Engine::TextLabel> m_TimerTxt;
    float AdTimer = 0;
    float BannerAdTimer = 0;
    bool RemovebannerAd = false;
    float RewardedBannerRemoveTime = 360;
    float RewardedBannerRemoveTimer = 0;
    Engine::Ref<Engine::Image> RewardedBannerImage;
    float RewardedBannerImageSliderValue = 0;
    Engine::Ref<Engine::Button> RewardedBannerButton;
    Engine::Ref<Engine::SceneObject> TextRemoveBannerAd;

    void Start() override;
    void Update() override;

    void Activate(bool value) { isActive = value; }
    void ForceTimerAd() { AdTimer = 5; }
    void ResetTimer() { AdTimer = ForceAdTime; }
    void InterAdsTimer();
    void BannerAdRefresh();
    void BannerRemoveAdHandler();
    void BannerAdRemove();
};

}  // namespace Dusklore
