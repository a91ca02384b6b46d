/*
 * Drives the two ad countdowns and the banner-removal period from Update, subtracting each frame's
 * delta time. RemovebannerAd splits the banner work: while it is false BannerAdRefresh counts,
 * while it is true BannerRemoveAdHandler does. BannerAdRemove raises that flag and the handler
 * lowers it once the period runs out. Start must run first, since it loads the countdowns that
 * Update consumes.
 */
#include "game/player/WatchAdController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "ads/GoogleAdsManager.h"
#include "ads/NativeAdsManager.h"
#include "game/player/GameControlManager.h"

namespace Dusklore {

void WatchAdController::Start() {
    AdTimer = ForceAdTime;
    BannerAdTimer = BannerRefreshAdTime;
    RewardedBannerRemoveTimer = RewardedBannerRemoveTime;
    if (TimerPanel) TimerPanel->SetActive(false);
}

void WatchAdController::Update() {
    if (!TrevikAds::AdsManager::Instance()) {
        if (TimerPanel) TimerPanel->SetActive(false);
        return;
    }
    BannerAdRefresh();
    BannerRemoveAdHandler();
    if (isActive) InterAdsTimer();
}

// Runs only while isActive is set, so switching it off freezes AdTimer where it stands. The text
// rounds to the nearest second: 4.4 left reads "4".
void WatchAdController::InterAdsTimer() {
    AdTimer -= Engine::Time::DeltaTime();
    m_TimerTxt->SetText("Advertising Will Show in " +
                        std::to_string(static_cast<int>(std::lround(AdTimer))) + " Seconds");
    TimerPanel->SetActive(AdTimer < 5 && isActive);
    if (AdTimer <= 0) {
        if (auto* hud = GameControlManager::Instance()) hud->ShowAds();
        AdTimer = ForceAdTime;
    }
}

void WatchAdController::BannerAdRefresh() {
    // The refresh countdown holds its value during a removal and goes on from there afterwards.
    if (RemovebannerAd) return;
    BannerAdTimer -= Engine::Time::DeltaTime();
    if (BannerAdTimer <= 0) {
        if (auto* hud = GameControlManager::Instance()) hud->BannerRefresh();
        BannerAdTimer = BannerRefreshAdTime;
    }
}

void WatchAdController::BannerRemoveAdHandler() {
    if (!RemovebannerAd) return;
    RewardedBannerRemoveTimer -= Engine::Time::DeltaTime();
    // Counts up while the timer counts down, which fills the image: 90 s into a 360 s removal
    // gives 0.25.
    RewardedBannerImageSliderValue += Engine::Time::DeltaTime();
    if (RewardedBannerImage)
        RewardedBannerImage->fillAmount =
            std::clamp(RewardedBannerImageSliderValue / RewardedBannerRemoveTime, 0.0f, 1.0f);
    if (RewardedBannerRemoveTimer > 0) return;
    if (auto* switches = TrevikAds::NativeAdsManager::Instance()) {
        switches->RemoveBannerAds = false;
        switches->CanShowBanner = true;
    }
    if (auto* ads = TrevikAds::AdsManager::Instance()) ads->ShowBanner();
    if (RewardedBannerImage) RewardedBannerImage->fillAmount = 1;
    RewardedBannerImageSliderValue = 0;
    RemovebannerAd = false;
    RewardedBannerRemoveTimer = RewardedBannerRemoveTime;
    if (RewardedBannerButton) RewardedBannerButton->interactable = true;
    if (TextRemoveBannerAd) TextRemoveBannerAd->SetActive(true);
}

// The removal countdown is not loaded here: Start, or the end of the previous removal, has left it
// full.
void WatchAdController::BannerAdRemove() {
    if (auto* hud = GameControlManager::Instance()) hud->RewardedAds();
    if (auto* switches = TrevikAds::NativeAdsManager::Instance()) {
        switches->RemoveBannerAds = true;
        switches->CanShowBanner = false;
    }
    if (auto* google = TrevikAds::GoogleAdsManager::Instance()) google->HideBanner();
    RemovebannerAd = true;
    if (RewardedBannerButton) RewardedBannerButton->interactable = false;
    if (TextRemoveBannerAd) TextRemoveBannerAd->SetActive(false);
}

}  // namespace Dusklore
