/*
 * Runs app-open ads, interstitials and rewarded ads of the MAX network through shared Load, Ready
 * and Show methods, with an int kind choosing the unit id and the row of report names. Init starts
 * the network and, after the first start, requests one ad of each kind. Interstitials and rewarded
 * ads also pass the orchestrator's memory gate when loaded, queried or shown; app-open ads do not
 * once Init has run. Network answers are queued for the main thread, and a close or a failed show
 * has the orchestrator load again.
 */
#include "ads/MaxAdsManager.h"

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

constexpr const char* kNetwork = "MAX";

AdsManager& Orchestrator() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) throw std::runtime_error("no ads orchestrator");
    return *ads;
}

// The Google adapter's flag is shared between networks, so an ad shown here also holds back
// app-open ads that depend on it.
void ClearAppOpenFlag() {
    if (GoogleAdsManager* google = GoogleAdsManager::Instance()) google->CanShowAppOpen = false;
}

// One row per kind: the network format, the name used in reports, the log text for a load and the
// three analytics events.
struct KindInfo {
    Services::AdFormat format;
    const char* report;
    const char* loaded;
    const char* shown;
    const char* error;
    const char* end;
};

// The kind is used directly as an index with no range check, so the rows must stay in the order of
// the kind constants. The table is static, which lets handlers keep a reference to a row after the
// call that made them has returned.
const KindInfo& InfoOf(int kind) {
    static const KindInfo info[] = {
        {Services::AdFormat::AppOpen, "appopen", "Loaded AppOpen", "MAX_AppOpen_Shown",
         "MAX_AppOpen_Error", "MAX_AppOpen_End"},
        {Services::AdFormat::Interstitial, "inter", "Loaded Inter", "MAX_Inter_Shown",
         "MAX_Inter_Error", "MAX_Inter_End"},
        {Services::AdFormat::Rewarded, "rewarded", "Loaded Rewarded", "MAX_Rewarded_Shown",
         "MAX_Rewarded_Error", "MAX_Rewarded_End"},
    };
    return info[kind];
}

}  // namespace

// Looks the adapter up in the runtime when the cached reference is empty, and returns null when
// there is no current runtime.
MaxAdsManager* MaxAdsManager::Instance() {
    if (MaxAdsManager* live = instance_.Get()) return live;
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    instance_ = Engine::Runtime::Current().FindObjectOfType<MaxAdsManager>();
    return instance_.Get();
}

void MaxAdsManager::Awake() {
    if (!instance_.Get()) instance_ = this;
}

void MaxAdsManager::Start() {
    if (AdsConfigLoader* loader = AdsConfigLoader::Instance()) ads = loader->adsConfigAndroid;
}

Services::AdNetwork& MaxAdsManager::Network() const {
    return Services::Registry::Get().Network(Services::NetworkId::Meridian);
}

bool MaxAdsManager::GateOpen() const {
    return Orchestrator().HaveMemory();
}

void MaxAdsManager::Logger(const std::string& text) const {
    if (ShowDebug) Engine::Log::Info(text);
}

// Copies the ids afresh from the holder. Load and Show call it first, so a changed id takes effect
// at the next request or show.
void MaxAdsManager::GetIds() {
    if (!ads) throw std::runtime_error("the MAX adapter has no ad id holder");
    AppOpenAdUnitId = ads->AppLovinAppOpenID;
    adUnitId = ads->AppLovinInterstitialID;
    RewardedadUnitId = ads->AppLovinRewardedID;
}

// A closed gate or a missing holder ends the call before initialising_ is set, so a later
// successful call still counts as the first.
void MaxAdsManager::Init() {
    if (!GateOpen()) return;
    GetIds();
    ReportAd("init", kNetwork, "requested");
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<MaxAdsManager> self(this);
    // Consent may end more than once and each end initialises again; the formats are set up
    // after the first start only, so no handler runs twice for one ad.
    const bool first = !initialising_;
    initialising_ = true;
    // The value of first is captured per call. With two calls, the first captures true and sets up
    // the formats, while the second captures false and its answer returns at once, in whichever
    // order the answers come.
    Network().Initialize(ads->AppLovinSDKKey, [queue, self, first](const Services::InitStatus&) {
        if (!first) return;
        PostToMain<MaxAdsManager>(queue, self, [](MaxAdsManager& m) {
            m.InitializeAppOpen();
            m.InitializeInterstitialAds();
            m.InitializeRewardedAds();
        });
    });
    Logger("Initializing");
}

void MaxAdsManager::InitializeAppOpen() {
    LoadAppOpenAd();
}

void MaxAdsManager::InitializeInterstitialAds() {
    LoadInterstitial();
}

void MaxAdsManager::InitializeRewardedAds() {
    LoadRewardedAd();
}

// Uses the ids as last copied and does not refresh them. An empty id means the format is not
// configured, and the network is not asked.
std::shared_ptr<Services::FullScreenAd> MaxAdsManager::Ready(int kind) const {
    const std::string& id = kind == kAppOpen        ? AppOpenAdUnitId
                            : kind == kInterstitial ? adUnitId
                                                    : RewardedadUnitId;
    if (id.empty()) return nullptr;
    return Network().ReadyAd(InfoOf(kind).format, id);
}

bool MaxAdsManager::isInterstitialLoaded() const {
    return GateOpen() && Ready(kInterstitial) != nullptr;
}

bool MaxAdsManager::isRewardedLoaded() const {
    return GateOpen() && Ready(kRewarded) != nullptr;
}

// Unlike the two queries above, this one does not consult the memory gate.
bool MaxAdsManager::IsAppOpenAdAvailable() const {
    return Ready(kAppOpen) != nullptr;
}

// Does nothing when the id is empty or an ad for it is already ready, so repeated calls do not
// replace a waiting ad.
void MaxAdsManager::Load(int kind) {
    GetIds();
    const std::string id = kind == kAppOpen        ? AppOpenAdUnitId
                           : kind == kInterstitial ? adUnitId
                                                   : RewardedadUnitId;
    if (id.empty() || Ready(kind)) return;
    const KindInfo& info = InfoOf(kind);
    ReportAd(info.report, kNetwork, "requested");
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<MaxAdsManager> self(this);
    Network().Load(info.format, id, [queue, self, &info, kind, id](const Services::LoadResult& r) {
        PostToMain<MaxAdsManager>(queue, self, [&info, kind, id, r](MaxAdsManager& m) {
            if (r.ad) {
                // Filed under the id the request was made with. If the holder changes from A to B
                // while the request is out, the ad is still stored under A, and a later Ready
                // looks for B.
                m.held_[{kind, id}] = r.ad;
                m.Logger(info.loaded);
            } else {
                // An answer may carry neither an ad nor an error, hence the fallback text.
                m.Logger(r.error ? r.error->message : std::string("load failed"));
            }
        });
    });
}

void MaxAdsManager::LoadInterstitial() {
    if (!GateOpen()) return;
    Load(kInterstitial);
}

void MaxAdsManager::LoadRewardedAd() {
    if (!GateOpen()) return;
    Load(kRewarded);
}

void MaxAdsManager::LoadAppOpenAd() {
    Load(kAppOpen);
}

// The ids are refreshed before the lookup, so an ad loaded under a replaced id is not found. With
// no ready ad the call ends without any event or report.
void MaxAdsManager::Show(int kind) {
    GetIds();
    std::shared_ptr<Services::FullScreenAd> ad = Ready(kind);
    if (!ad) return;
    const KindInfo& info = InfoOf(kind);
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<MaxAdsManager> self(this);
    auto onMain = [queue, self](std::function<void(MaxAdsManager&)> fn) {
        PostToMain<MaxAdsManager>(queue, self, std::move(fn));
    };
    Services::FullScreenAdListener l;
    l.opened = [onMain, &info] {
        onMain([&info](MaxAdsManager&) {
            ClearAppOpenFlag();
            PauseUnderFullScreenAd();
            LogAdEvent(info.shown);
            ReportAd(info.report, kNetwork, "shown");
        });
    };
    l.failedToShow = [onMain, &info, kind](const Services::AdError&) {
        onMain([&info, kind](MaxAdsManager& m) {
            Orchestrator().LoadAd();
            // The kind is tested because rewardCallback stays set after a rewarded show; without
            // the test a failed interstitial would call it.
            if (kind == kRewarded && m.rewardCallback) m.rewardCallback(false);
            LogAdEvent(info.error);
            ReportAd(info.report, kNetwork, "failed");
        });
    };
    l.closed = [onMain, &info] {
        onMain([&info](MaxAdsManager&) {
            Orchestrator().LoadAd();
            LogAdEvent(info.end);
            ReportAd(info.report, kNetwork, "closed");
        });
    };
    if (kind == kRewarded) {
        l.rewardEarned = [onMain](const Services::Reward&) {
            onMain([](MaxAdsManager& m) {
                if (m.rewardCallback) m.rewardCallback(true);
                ReportAd("rewarded", kNetwork, "rewarded");
            });
        };
    }
    // The handlers must be in place before Show, so that no event comes before its listener.
    ad->SetListener(std::move(l));
    ad->Show();
}

// The gate is asked again here, since memory may have dropped after the ad was loaded.
void MaxAdsManager::ShowInterstitialAd() {
    if (!GateOpen()) return;
    Show(kInterstitial);
}

void MaxAdsManager::ShowRewardedAd(std::function<void(bool)> callback) {
    if (!GateOpen()) return;
    rewardCallback = std::move(callback);
    Show(kRewarded);
}

// The flag is cleared at once because the opened handler, which clears it too, reaches the main
// thread only through the queue.
void MaxAdsManager::ShowAppOpenAd() {
    ClearAppOpenFlag();
    Show(kAppOpen);
}

void MaxAdsManager::AppOpenState(bool status) {
    if (GoogleAdsManager* google = GoogleAdsManager::Instance()) google->CanShowAppOpen = status;
}

void MaxAdsManager::OpenDebugger() {
    Network().OpenTestTools();
}

}  // namespace TrevikAds
