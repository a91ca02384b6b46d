/*
 * Runs interstitials and rewarded videos of the LevelPlay network through one load path and one
 * show path, told apart by a bool. Init starts the network, and its answer, queued for the main
 * thread, has the orchestrator ask for ads. Load keeps the ad that arrives; Show asks the network
 * for a ready one, fits it with handlers and puts it on the screen. A close or a failed show sends
 * control back to the orchestrator for the next load. Start must find the id holder before Init
 * runs.
 */
#include "ads/LevelPlayAdsManager.h"

#include <stdexcept>

#include "ads/AdReport.h"
#include "ads/AdsConfigLoader.h"
#include "ads/AdsManager.h"
#include "ads/GoogleAdsManager.h"
#include "ads/MainThread.h"
#include "platform/core/Log.h"
#include "services/Registry.h"

namespace TrevikAds {
namespace {

constexpr const char* kNetwork = "IS";
constexpr const char* kPrefix = "[LevelPlay] ";

// Throws instead of returning null, so the callers below can use the result without a check.
AdsManager& Orchestrator() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) throw std::runtime_error("no ads orchestrator");
    return *ads;
}

}  // namespace

// The first live adapter keeps the registration; a later one takes it only if the earlier
// reference has become null.
void LevelPlayAdsManager::Awake() {
    if (!instance_.Get()) instance_ = this;
}

// With no config loader the holder is left as it was; if it is still null, Init throws.
void LevelPlayAdsManager::Start() {
    if (AdsConfigLoader* loader = AdsConfigLoader::Instance()) ads = loader->adsConfigAndroid;
}

Services::AdNetwork& LevelPlayAdsManager::Network() const {
    return Services::Registry::Get().Network(Services::NetworkId::Iris);
}

void LevelPlayAdsManager::Logger(const std::string& text) const {
    if (ShowDebug) Engine::Log::Info(kPrefix + text);
}

// The holder is checked first, so a missing one throws before the network is touched or a request
// is reported. The completion handler captures a Ref and the queue, not a bare pointer, because it
// can run on another thread after this adapter has gone.
void LevelPlayAdsManager::Init() {
    if (!ads) throw std::runtime_error("the LevelPlay adapter has no ad id holder");
    Services::AdNetwork& network = Network();
    network.SetMetadata("is_test_suite", "enable");
    network.ValidateIntegration();
    ReportAd("init", kNetwork, "requested");
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<LevelPlayAdsManager> self(this);
    network.Initialize(ads->LevelPlayKey, [queue, self](const Services::InitStatus&) {
        PostToMain<LevelPlayAdsManager>(
            queue, self, [](LevelPlayAdsManager& l) { l.SdkInitializationCompletedEvent(); });
    });
    network.SetPauseAppWhileShowing(true);
}

// Runs on the main thread, posted by Init. It asks the orchestrator, not this adapter, for the
// first load.
void LevelPlayAdsManager::SdkInitializationCompletedEvent() {
    Network().SetPauseAppWhileShowing(true);
    Orchestrator().LoadAd();
}

// Readiness is asked of the network at each call; a non-null held pointer is not taken as proof
// that the ad can still be shown.
bool LevelPlayAdsManager::isInterstitialLoaded() const {
    return Network().ReadyAd(Services::AdFormat::Interstitial, InterstitialPlacement) != nullptr;
}

bool LevelPlayAdsManager::isRewardedLoaded() const {
    return Network().ReadyAd(Services::AdFormat::Rewarded, RewardedPlacement) != nullptr;
}

// Each call sends a new request, even when an ad is already ready. The flag is captured by value
// because the answer comes after this call has returned.
void LevelPlayAdsManager::Load(bool rewarded) {
    ReportAd(rewarded ? "rewarded" : "inter", kNetwork, "requested");
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<LevelPlayAdsManager> self(this);
    Network().Load(
        rewarded ? Services::AdFormat::Rewarded : Services::AdFormat::Interstitial,
        rewarded ? RewardedPlacement : InterstitialPlacement,
        [queue, self, rewarded](const Services::LoadResult& r) {
            PostToMain<LevelPlayAdsManager>(queue, self, [rewarded, r](LevelPlayAdsManager& l) {
                // Assigned only on success, so a failed load leaves the ad held before in place. A
                // new ad replaces the previous one of the same format.
                if (r.ad) (rewarded ? l.heldRewarded_ : l.heldInterstitial_) = r.ad;
                if (rewarded) return;  // the rewarded video's ready and failed events log nothing
                if (r.ad) {
                    l.Logger("I got InterstitialAdReadyEvent");
                } else if (r.error) {
                    l.Logger("I got InterstitialAdLoadFailedEvent, code: " +
                             std::to_string(r.error->Code()) +
                             ", description : " + r.error->message);
                }
            });
        });
}

void LevelPlayAdsManager::LoadInterstitial() {
    Load(false);
}

void LevelPlayAdsManager::LoadRewarded() {
    Load(true);
}

// Returns silently when no ad is ready: no handler is set, nothing is reported and rewardCallback
// is not called.
void LevelPlayAdsManager::Show(bool rewarded) {
    auto ad = Network().ReadyAd(
        rewarded ? Services::AdFormat::Rewarded : Services::AdFormat::Interstitial,
        rewarded ? RewardedPlacement : InterstitialPlacement);
    if (!ad) return;
    const char* kind = rewarded ? "rewarded" : "inter";
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<LevelPlayAdsManager> self(this);
    // Handlers copy this helper, and with it the queue and the Ref, so none of them depends on the
    // locals of Show, which are gone by the time an event arrives.
    auto onMain = [queue, self](std::function<void(LevelPlayAdsManager&)> fn) {
        PostToMain<LevelPlayAdsManager>(queue, self, std::move(fn));
    };
    // Each shown ad carries exactly one set of handlers, however often a load was asked for,
    // so one close is one end event.
    Services::FullScreenAdListener l;
    l.opened = [onMain, rewarded, kind] {
        onMain([rewarded, kind](LevelPlayAdsManager& lp) {
            if (!rewarded) lp.Logger("I got InterstitialAdShowSucceededEvent");
            PauseUnderFullScreenAd();
            LogAdEvent(rewarded ? "IS_Rewarded_Shown" : "IS_Inter_Shown");
            ReportAd(kind, kNetwork, "shown");
        });
    };
    l.clicked = [onMain, rewarded] {
        if (rewarded) return;
        onMain([](LevelPlayAdsManager& lp) { lp.Logger("I got InterstitialAdClickedEvent"); });
    };
    // The code and message are copied out here, since the error is passed by reference and the
    // posted work runs later.
    l.failedToShow = [onMain, rewarded, kind](const Services::AdError& error) {
        onMain([rewarded, kind, code = error.Code(),
                message = error.message](LevelPlayAdsManager& lp) {
            if (!rewarded)
                lp.Logger("I got InterstitialAdShowFailedEvent, code :  " + std::to_string(code) +
                          ", description : " + message);
            // The next load is requested before the game hears of the failure, so a rewardCallback
            // that asks for ads at once runs after that request.
            Orchestrator().LoadAd();
            if (rewarded && lp.rewardCallback) lp.rewardCallback(false);
            LogAdEvent(rewarded ? "IS_Rewarded_Error" : "IS_Inter_Error");
            ReportAd(kind, kNetwork, "failed");
        });
    };
    l.closed = [onMain, rewarded, kind] {
        onMain([rewarded, kind](LevelPlayAdsManager&) {
            Orchestrator().LoadAd();
            LogAdEvent(rewarded ? "IS_Rewarded_End" : "IS_Inter_End");
            ReportAd(kind, kNetwork, "closed");
        });
    };
    // Set for rewarded videos alone, so an interstitial can never reach a rewardCallback left over
    // from an earlier show.
    if (rewarded) {
        l.rewardEarned = [onMain](const Services::Reward&) {
            onMain([](LevelPlayAdsManager& lp) {
                if (lp.rewardCallback) lp.rewardCallback(true);
                ReportAd("rewarded", kNetwork, "rewarded");
            });
        };
    }
    // The handlers go in before Show, or an early event such as opened could be missed.
    ad->SetListener(std::move(l));
    ad->Show();
}

void LevelPlayAdsManager::ShowInterstitialAd() {
    Show(false);
}

// The callback is stored only once an ad is known to be ready, so a refused call leaves the
// earlier callback untouched.
void LevelPlayAdsManager::ShowRewardedAd(std::function<void(bool)> callback) {
    if (!isRewardedLoaded()) return;
    rewardCallback = std::move(callback);
    Show(true);
}

// The flag lives on the Google adapter, which owns the app-open switch; without that adapter the
// call does nothing.
void LevelPlayAdsManager::AppOpenState(bool status) {
    if (GoogleAdsManager* google = GoogleAdsManager::Instance()) google->CanShowAppOpen = status;
}

void LevelPlayAdsManager::LoadDebugger() {
    Network().OpenTestTools();
}

}  // namespace TrevikAds
