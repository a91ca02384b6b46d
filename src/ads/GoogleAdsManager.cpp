/*
 * Loads, holds and shows one network's ads: two banner slots and four full-screen kinds. The
 * network's callbacks are posted to the main thread, and the held views, ads and flags change only
 * there. A full-screen ad passes from Load to Hold to Listen, and its closing or its failure to
 * show makes the orchestrator load again. A banner goes through MakeBanner, which gets one second
 * try with a low id after a failed load. Start must have found the id holder before anything is
 * requested, because Ids throws without it.
 */
#include "ads/GoogleAdsManager.h"

#include <sstream>
#include <stdexcept>

#include "ads/AdReport.h"
#include "ads/AdsConfigLoader.h"
#include "ads/AdsManager.h"
#include "ads/DeviceTypeChecker.h"
#include "ads/MainThread.h"
#include "ads/NativeAdsManager.h"
#include "platform/core/Log.h"
#include "services/Registry.h"

namespace TrevikAds {
namespace {

constexpr const char* kNetwork = "ADMOB";

// Throws instead of returning null, so callers can use the result without a check.
AdsManager& Orchestrator() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) throw std::runtime_error("no ads orchestrator");
    return *ads;
}

NativeAdsManager& Switches() {
    NativeAdsManager* switches = NativeAdsManager::Instance();
    if (!switches) throw std::runtime_error("no NativeAdsManager on the ads root");
    return *switches;
}

// Default stream formatting drops needless zeros: 10.0 reads "10" and 0.5 reads "0.5", where
// std::to_string would give "10.000000".
std::string Amount(double amount) {
    std::ostringstream out;
    out << amount;
    return out.str();
}

// The value is logged in millionths of the currency unit, as received: 1.25 units read "value:
// 1250000".
std::string Paid(const std::string& message, const Services::AdValue& value) {
    // The pattern has no closing parenthesis; the log lines have always read this way.
    return message + " (currency: " + value.currencyCode +
           ", value: " + std::to_string(value.valueMicros);
}

// The full-screen kinds, with their log texts and analytics events.
enum Kind { kInterstitial, kRewarded, kRewardedInterstitial, kAppOpen };

// The texts are string literals, so the pointers stay valid for the whole run.
struct KindTexts {
    const char* report;  // kind of the ad record
    const char* opened;
    const char* closed;
    const char* failedToShow;
    const char* impression;
    const char* clicked;
    const char* paid;
    const char* shownEvent;
    const char* endEvent;
    const char* errorEvent;
};

// The kind is the row index, so the rows must follow the order of the Kind enum: kAppOpen is 3 and
// picks the fourth row. The table is static because listeners keep references into it long after
// the call. Both rewarded kinds share their record name and events, so only the log texts tell
// them apart.
const KindTexts& TextsOf(int kind) {
    static const KindTexts texts[] = {
        {"inter", "Interstitial ad opening.", "Interstitial ad closed.",
         "Interstitial ad failed to show with error: ", "Interstitial ad recorded an impression.",
         "Interstitial ad recorded a click.", "Interstitial ad received a paid event.",
         "ADMOB_Inter_Shown", "ADMOB_Inter_End", "ADMOB_Inter_Error"},
        {"rewarded", "Rewarded ad opening.", "Rewarded ad closed.",
         "Rewarded ad failed to show with error: ", "Rewarded ad recorded an impression.",
         "Rewarded ad recorded a click.", "Rewarded ad received a paid event.",
         "ADMOB_Rewarded_Shown", "ADMOB_Rewarded_End", "ADMOB_Reward_Error"},
        {"rewarded", "Rewarded intersitial ad opening.", "Rewarded intersitial ad closed.",
         "Rewarded intersitial ad failed to show with error: ",
         "Rewarded intersitial ad recorded an impression.",
         "Rewarded intersitial ad recorded a click.",
         "Rewarded intersitial ad received a paid event.", "ADMOB_Rewarded_Shown",
         "ADMOB_Rewarded_End", "ADMOB_Reward_Error"},
        {"appopen", "App open ad opened.", "App open ad closed.",
         "App open ad failed to show with error: ", "App open ad recorded an impression.",
         "App open ad recorded a click.", "App open ad received a paid event.",
         "ADMOB_AppOpen_Shown", "ADMOB_AppOpen_End", "ADMOB_AppOpen_Error"},
    };
    return texts[kind];
}

}  // namespace

// The cached reference is used while its object lives; after that the scenes are searched again.
// The result is null without a running runtime or when no adapter is found, and a null result is
// not final, since the next call searches anew.
GoogleAdsManager* GoogleAdsManager::Instance() {
    if (GoogleAdsManager* live = instance_.Get()) return live;
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    instance_ = Engine::Runtime::Current().FindObjectOfType<GoogleAdsManager>();
    return instance_.Get();
}

// The first adapter keeps the place; a second one does not take over while the first is alive.
void GoogleAdsManager::Awake() {
    if (!instance_.Get()) instance_ = this;
}

// Without a loader the holder stays empty, and the first request that needs an id throws in Ids.
void GoogleAdsManager::Start() {
    Network().SetPauseAppWhileShowing(true);
    if (AdsConfigLoader* loader = AdsConfigLoader::Instance()) ads = loader->adsConfigAndroid;
}

// Zero means no subscription was made. Find is used with a null check so that teardown also works
// when there is no service registry for the runtime.
void GoogleAdsManager::OnDestroy() {
    if (appStateSubscription_ != 0) {
        if (Services::Registry* services = Services::Registry::Find(Engine::Runtime::Current()))
            services->Lifecycle().UnsubscribeAppState(appStateSubscription_);
    }
}

Services::AdNetwork& GoogleAdsManager::Network() const {
    return Services::Registry::Get().Network(Services::NetworkId::Aurora);
}

// While the gate is closed, banners, interstitials and app-open ads use their Low ids, and the
// rewarded kinds neither load nor show. The gate is open when the device's memory equals the
// needed amount, not only when it exceeds it.
bool GoogleAdsManager::GateOpen() const {
    return Orchestrator().HaveMemory();
}

const AdsConfigAndroid& GoogleAdsManager::Ids() const {
    if (!ads) throw std::runtime_error("the Google adapter has no ad id holder");
    return *ads;
}

bool GoogleAdsManager::FullScreenAdUp() const {
    return Network().FullScreenAdShowing();
}

// DebugMode silences only these log lines; analytics events and ad records are sent either way.
void GoogleAdsManager::Print(const std::string& text) const {
    if (DebugMode) Engine::Log::Info(text);
}

void GoogleAdsManager::ClearMemory() {
    Services::Registry::Get().Device().ReclaimMemory();
}

void GoogleAdsManager::Init() {
    InitializeAdmob();
    InitializeAppOpen();
}

// The first app-open load waits for the network's answer. When a later consent pass runs this
// again, LoadAppOpenAd keeps an ad that is still usable, so nothing ready is thrown away.
void GoogleAdsManager::InitializeAdmob() {
    Services::AdNetwork& network = Network();
    network.SetRequestConfiguration({"SIMULATOR"}, std::nullopt);
    ReportAd("init", kNetwork, "requested");
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<GoogleAdsManager> self(this);
    network.Initialize("", [queue, self](const Services::InitStatus&) {
        PostToMain<GoogleAdsManager>(queue, self, [](GoogleAdsManager& g) {
            g.Print("Initialization complete.");
            g.LoadAppOpenAd();
        });
    });
}

void GoogleAdsManager::InitializeAppOpen() {
    // Consent may end more than once (the privacy options form ends in it too), and each end
    // initialises again; one subscription is enough, a second would answer every return to
    // the foreground twice (two app-open attempts, two failure events).
    if (appStateSubscription_ != 0) return;
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<GoogleAdsManager> self(this);
    appStateSubscription_ =
        Network().Lifecycle().SubscribeAppState([queue, self](Services::AppState state) {
            // The state is captured by value because the handler runs later, on the main thread.
            PostToMain<GoogleAdsManager>(queue, self, [state](GoogleAdsManager& g) {
                g.Print(std::string("App State is ") + Services::AppStateName(state));
                // Opening a full-screen ad clears CanShowAppOpen, so the return from that ad does
                // not bring up an app-open ad on top of it. The request goes through the
                // orchestrator, not straight to this class's ShowAppOpenAd, so that its rules for
                // serving ads apply.
                if (state == Services::AppState::Foreground && g.CanShowAppOpen)
                    Orchestrator().ShowAppOpenAd();
            });
        });
}

// ---- banners ----

Services::BannerSize GoogleAdsManager::TopBannerSize(int bannerType, bool tablet, int screenWidth) {
    // Only the small setting depends on the device: 468 by 90 on a tablet, the standard size on a
    // phone. None, like a number that matches no setting, ends at the throw below.
    switch (static_cast<AdsManager::BannerType>(bannerType)) {
        case AdsManager::BannerType::SmallBanner:
            return tablet ? Services::BannerSize::Custom(468, 90)
                          : Services::BannerSize::Standard();
        case AdsManager::BannerType::LargeBanner:
            return Services::BannerSize::AnchoredAdaptive(screenWidth);
        case AdsManager::BannerType::None:
            break;
    }
    throw std::invalid_argument("no banner size for the banner setting None");
}

Services::BannerSize GoogleAdsManager::SecondSlotSize(bool tablet) {
    return tablet ? Services::BannerSize::Custom(400, 400)
                  : Services::BannerSize::MediumRectangle();
}

// With HideBanner a view that is already held is shown again at no new request. With
// DestroyBanner, or when the slot is empty, each call asks the network for a new banner.
void GoogleAdsManager::ShowBanner() {
    if (Orchestrator().BannerBehaviourOnHide == AdsManager::BannerBehavior::HideBanner &&
        bannerView) {
        bannerView->Show();
        return;
    }
    RequestBanner();
}

void GoogleAdsManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

// Destroy takes the view down before the pointer is dropped. Once the slot is empty, events still
// queued for the old view fail the identity test in MakeBanner and are ignored.
void GoogleAdsManager::DestroyBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// Works like ShowBanner for the second slot, but follows its own setting, so one slot can reuse
// its view while the other requests a new one.
void GoogleAdsManager::ShowNativeBanner() {
    if (Orchestrator().NativeBehaviourOnHide == AdsManager::NativeBehavior::HideNative &&
        nativeBanner) {
        nativeBanner->Show();
        return;
    }
    RequestNativeBanner();
}

void GoogleAdsManager::HideNativeBanner() {
    if (nativeBanner) nativeBanner->Hide();
}

void GoogleAdsManager::DestroyNativeBanner() {
    if (!nativeBanner) return;
    nativeBanner->Destroy();
    nativeBanner.reset();
}

// With the switch off nothing is touched, so a banner that is already up stays. Otherwise the old
// view is destroyed before the new one is made, which keeps the slot to one view.
void GoogleAdsManager::RequestBanner() {
    if (!Switches().CanShowBanner) return;
    const std::string id = GateOpen() ? Ids().BannerID : Ids().LowBanner;
    if (id.empty()) StartRoutine(BannerFailure(Slot::Top));
    ClearMemory();
    DestroyBanner();
    MakeBanner(Slot::Top, id, false);
}

// The second and last try after a failed load. It uses LowBanner whatever the gate says, and
// passes retry as true so that another failure ends in BannerFailure instead of a third request.
void GoogleAdsManager::RequestSecondBanner() {
    if (!Switches().CanShowBanner) return;
    const std::string id = Ids().LowBanner;
    if (id.empty()) StartRoutine(BannerFailure(Slot::Top));
    DestroyBanner();
    MakeBanner(Slot::Top, id, true);
}

// The second slot has its own switch and ids; the rest follows RequestBanner.
void GoogleAdsManager::RequestNativeBanner() {
    if (!Switches().CanShowNative) return;
    const std::string id = GateOpen() ? Ids().NativeBanner : Ids().LowNativeBanner;
    if (id.empty()) StartRoutine(BannerFailure(Slot::Second));
    DestroyNativeBanner();
    MakeBanner(Slot::Second, id, false);
}

// The second slot's last try, always with LowNativeBanner.
void GoogleAdsManager::RequestSecondNativeBanner() {
    if (!Switches().CanShowNative) return;
    const std::string id = Ids().LowNativeBanner;
    if (id.empty()) StartRoutine(BannerFailure(Slot::Second));
    DestroyNativeBanner();
    MakeBanner(Slot::Second, id, true);
}

// Fills one slot: creates the view, stores it, attaches the listener and loads. The order matters,
// because events count only for the view the slot holds, and a listener attached after Load could
// miss an early answer. The caller empties the slot first. A Banner setting of None throws in
// TopBannerSize before any view is created.
void GoogleAdsManager::MakeBanner(Slot slot, const std::string& unitId, bool retry) {
    Services::AdNetwork& network = Network();
    Engine::AppServices& device = Services::Registry::Get().Device();
    const bool tablet = DeviceTypeChecker::GetDeviceType(device) == ENUM_Device_Type::Tablet;
    const bool top = slot == Slot::Top;
    auto view = top ? network.CreateBanner(unitId,
                                           TopBannerSize(static_cast<int>(Orchestrator().Banner),
                                                         tablet, device.ScreenWidth()),
                                           Services::BannerPosition::Top)
                    : network.CreateBanner(unitId, SecondSlotSize(tablet),
                                           Services::BannerPosition::BottomLeft);
    if (!view) throw std::runtime_error("the network made no banner view");
    (top ? bannerView : nativeBanner) = view;
    const char* kind = top ? "banner" : "native";
    ReportAd(kind, kNetwork, "requested");

    // Events of a view that has since been replaced are not this slot's any more.
    std::weak_ptr<Services::BannerView> weak = view;
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<GoogleAdsManager> self(this);
    // Every event takes this path: it is posted to the main thread and dropped unless its view
    // still sits in the slot. The listener holds the view weakly because the view holds the
    // listener; a shared pointer here would keep the view alive through itself.
    auto onMain = [queue, self, weak, top](std::function<void(GoogleAdsManager&)> fn) {
        PostToMain<GoogleAdsManager>(queue, self, [weak, top, fn](GoogleAdsManager& g) {
            auto current = top ? g.bannerView : g.nativeBanner;
            if (current && current == weak.lock()) fn(g);
        });
    };
    Services::BannerListener listener;
    // For a banner, loading counts as showing: the impression event and the "shown" record are
    // both sent at this point.
    listener.loaded = [onMain, top, kind] {
        onMain([top, kind](GoogleAdsManager& g) {
            g.Print("Banner ad loaded.");
            LogAdEvent(top ? "ad_impression_ADMOB_Banner" : "ad_impression_ADMOB_N_Banner");
            ReportAd(kind, kNetwork, "shown");
        });
    };
    listener.failedToLoad = [onMain, top, retry, kind](const Services::AdError& error) {
        // The message is copied because the error is only a reference, which may be gone when the
        // handler runs.
        onMain([top, retry, kind, message = error.message](GoogleAdsManager& g) {
            g.Print("Banner ad failed to load with error: " + message);
            ReportAd(kind, kNetwork, "failed");
            // A first failure replaces this view with one for the low id; a failure of that one
            // clears the slot. For the top slot the chain is RequestBanner, RequestSecondBanner,
            // BannerFailure. Since this runs from the queue, the view is not destroyed inside its
            // own callback.
            if (!retry) {
                top ? g.RequestSecondBanner() : g.RequestSecondNativeBanner();
            } else {
                g.StartRoutine(g.BannerFailure(top ? Slot::Top : Slot::Second));
            }
        });
    };
    listener.opened = [onMain] {
        onMain([](GoogleAdsManager& g) { g.Print("Banner ad opening."); });
    };
    listener.closed = [onMain] {
        onMain([](GoogleAdsManager& g) { g.Print("Banner ad closed."); });
    };
    listener.paid = [onMain](const Services::AdValue& value) {
        onMain([value](GoogleAdsManager& g) {
            g.Print(Paid("Banner ad received a paid event.", value));
        });
    };
    view->SetListener(std::move(listener));
    view->Load();
}

// Waits in real time, so a time scale of 0, as during a consent pass, does not hold it up. It then
// clears the slot itself, with whatever view it holds at that moment.
Engine::Routine GoogleAdsManager::BannerFailure(Slot slot) {
    co_await Engine::WaitRealSeconds(0.1f);
    if (slot == Slot::Top) {
        HideBanner();
        DestroyBanner();
    } else {
        HideNativeBanner();
        DestroyNativeBanner();
    }
}

// ---- full-screen ads ----

void GoogleAdsManager::Load(int kind, const std::string& unitId) {
    // These arrays are indexed by kind, as in TextsOf, so a new kind needs an entry at the same
    // place in each of them.
    static const Services::AdFormat formats[] = {
        Services::AdFormat::Interstitial, Services::AdFormat::Rewarded,
        Services::AdFormat::RewardedInterstitial, Services::AdFormat::AppOpen};
    static const char* const loaded[] = {
        "Interstitial ad loaded.", "Rewarded ad loaded.", "Rewarded interstitial ad loaded.",
        "App Open ad loaded. Please background the app and return."};
    static const char* const failedWith[] = {
        "Interstitial ad failed to load with error: ", "Rewarded ad failed to load with error: ",
        "Rewarded intersitial ad failed to load with error: ",
        "App open ad failed to load with error: "};
    static const char* const failed[] = {
        "Interstitial ad failed to load.", "Rewarded ad failed to load.",
        "Rewarded intersitial ad failed to load.", "App open ad failed to load."};
    ReportAd(TextsOf(kind).report, kNetwork, "requested");
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<GoogleAdsManager> self(this);
    // The result is copied into the posted handler, which keeps the loaded ad alive until Hold
    // takes it over.
    Network().Load(formats[kind], unitId, [queue, self, kind](const Services::LoadResult& r) {
        PostToMain<GoogleAdsManager>(queue, self, [kind, r](GoogleAdsManager& g) {
            if (r.ad) {
                g.Print(loaded[kind]);
                g.Hold(kind, r.ad);
                return;
            }
            // A failure may come without an error object; the plain text is logged then.
            g.Print(r.error ? failedWith[kind] + r.error->message : std::string(failed[kind]));
            // Clearing the flag is enough to stop a show, even if an older ad is still held,
            // because the show methods test both.
            if (kind == kRewarded) g.RewardedLoaded = false;
            if (kind == kRewardedInterstitial) g.RewardedInterstitialLoaded = false;
        });
    });
}

// Makes a loaded ad the current one of its kind, replacing the previous. The rewarded kinds also
// raise their flag, which stays up until the ad opens, closes, fails to show or a later load
// fails.
void GoogleAdsManager::Hold(int kind, const std::shared_ptr<Services::FullScreenAd>& ad) {
    switch (kind) {
        case kInterstitial:
            interstitialAd = ad;
            break;
        case kRewarded:
            rewardedAd = ad;
            RewardedLoaded = true;
            break;
        case kRewardedInterstitial:
            rewardedInterstitialAd = ad;
            RewardedInterstitialLoaded = true;
            break;
        case kAppOpen:
            appOpenAd = ad;
            // The lifetime counts from the moment the ad is held here, not from its request. An ad
            // held at time T is usable while Now is below T + APPOPEN_TIMEOUT.
            appOpenExpireTime = Services::Registry::Get().Now() + APPOPEN_TIMEOUT;
            break;
    }
    // Attached before anything can show the ad, so that no event of the showing is missed.
    Listen(*ad, kind);
}

// Connects an ad's events to the adapter. One set of handlers serves the four kinds, with the
// texts taken from the table and a few branches on kind. Handlers get the adapter as an argument
// from the queue, not through a captured this.
void GoogleAdsManager::Listen(Services::FullScreenAd& ad, int kind) {
    MainThreadQueue* queue = MainQueue();
    Engine::Ref<GoogleAdsManager> self(this);
    auto onMain = [queue, self](std::function<void(GoogleAdsManager&)> fn) {
        PostToMain<GoogleAdsManager>(queue, self, std::move(fn));
    };
    const KindTexts& t = TextsOf(kind);
    // Clears the "loaded, not yet opened" flag of the rewarded kinds.
    auto clearFlag = [kind](GoogleAdsManager& g) {
        if (kind == kRewarded) g.RewardedLoaded = false;
        if (kind == kRewardedInterstitial) g.RewardedInterstitialLoaded = false;
    };
    Services::FullScreenAdListener l;
    l.opened = [onMain, &t, kind, clearFlag] {
        onMain([&t, kind, clearFlag](GoogleAdsManager& g) {
            g.Print(t.opened);
            clearFlag(g);
            // Leaving and re-entering the app through an ad also counts as a return to the
            // foreground; this keeps that return from asking for an app-open ad.
            g.CanShowAppOpen = false;
            // The banner is only hidden, not destroyed, whatever the hide setting is; the closed
            // handler asks for it again.
            if (kind == kAppOpen) g.HideBanner();
            PauseUnderFullScreenAd();
            LogAdEvent(t.shownEvent);
            ReportAd(t.report, kNetwork, "shown");
        });
    };
    l.closed = [onMain, &t, kind, clearFlag] {
        onMain([&t, kind, clearFlag](GoogleAdsManager& g) {
            g.Print(t.closed);
            clearFlag(g);
            // The ad is used up, so the next round of loading starts as soon as it closes.
            Orchestrator().LoadAd();
            if (kind == kAppOpen) Orchestrator().ShowBanner();
            LogAdEvent(t.endEvent);
            ReportAd(t.report, kNetwork, "closed");
        });
    };
    l.failedToShow = [onMain, &t, kind, clearFlag](const Services::AdError& error) {
        onMain([&t, kind, clearFlag, message = error.message](GoogleAdsManager& g) {
            g.Print(t.failedToShow + message);
            clearFlag(g);
            // A caller waiting for a reward hears at once that there will be none. Other kinds
            // must not touch the callback, which may still belong to an earlier rewarded request.
            if ((kind == kRewarded || kind == kRewardedInterstitial) && g.rewardCallback)
                g.rewardCallback(false);
            Orchestrator().LoadAd();
            LogAdEvent(t.errorEvent);
            ReportAd(t.report, kNetwork, "failed");
        });
    };
    l.impression = [onMain, &t] { onMain([&t](GoogleAdsManager& g) { g.Print(t.impression); }); };
    l.clicked = [onMain, &t] { onMain([&t](GoogleAdsManager& g) { g.Print(t.clicked); }); };
    l.paid = [onMain, &t](const Services::AdValue& value) {
        onMain([&t, value](GoogleAdsManager& g) { g.Print(Paid(t.paid, value)); });
    };
    // Interstitials and app-open ads grant nothing, so they get no reward handler.
    if (kind == kRewarded || kind == kRewardedInterstitial) {
        l.rewardEarned = [onMain, kind](const Services::Reward& reward) {
            onMain([kind, amount = reward.amount](GoogleAdsManager& g) {
                // The caller is told when the reward is earned, which does not wait for the closed
                // event.
                if (g.rewardCallback) g.rewardCallback(true);
                g.Print((kind == kRewarded ? "Rewarded ad granted a reward: "
                                           : "Rewarded interstitial granded a reward: ") +
                        Amount(amount));
                ReportAd("rewarded", kNetwork, "rewarded");
            });
        };
    }
    ad.SetListener(std::move(l));
}

// Replaces the held interstitial even if it is still ready, so isInterstitialLoaded is false from
// the Destroy until the new ad arrives. An empty id drops the held ad and requests nothing.
void GoogleAdsManager::LoadInterstitialAd() {
    const std::string id = GateOpen() ? Ids().InterstitialID : Ids().LowInterstitialID;
    if (id.empty()) {
        interstitialAd.reset();
        return;
    }
    if (FullScreenAdUp()) return;  // it may be the held one; never destroyed while up
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    Load(kInterstitial, id);
}

// Nothing happens when no ad is ready, so a caller that wants to try another network asks
// isInterstitialLoaded first.
void GoogleAdsManager::ShowInterstitialAd() {
    if (isInterstitialLoaded()) interstitialAd->Show();
}

// Holding an ad is not enough: one that can no longer be shown counts as not loaded.
bool GoogleAdsManager::isInterstitialLoaded() const {
    return interstitialAd && interstitialAd->CanShow();
}

void GoogleAdsManager::LoadRewardedAd() {
    if (!GateOpen()) return;
    // RewardedLoaded can still be true after this, which is why ShowRewardedAd tests the pointer
    // as well as the flag.
    rewardedAd.reset();  // forgotten, not destroyed
    if (Ids().RewardedID.empty()) return;
    Load(kRewarded, Ids().RewardedID);
}

void GoogleAdsManager::ShowRewardedAd(std::function<void(bool)> callback) {
    if (!GateOpen()) return;
    // Stored before Show because the reward and failure handlers read it from the adapter. The two
    // rewarded kinds share this one field, so the latest request replaces the callback of the one
    // before.
    rewardCallback = callback;
    // Each test covers a case the other misses: the pointer is empty while a new ad loads, and the
    // flag is down once the held ad has been opened.
    if (rewardedAd && RewardedLoaded) {
        rewardedAd->Show();
    } else if (callback) {
        callback(false);
    }
}

void GoogleAdsManager::LoadRewardedInterstitialAd() {
    if (!GateOpen()) return;
    if (Ids().RewardedInterstitial.empty()) {
        RewardedInterstitialLoaded = false;
        return;
    }
    // Unlike LoadRewardedAd, this keeps the held ad while the new one loads, so an unused one can
    // still be shown until the answer comes.
    Load(kRewardedInterstitial, Ids().RewardedInterstitial);
}

void GoogleAdsManager::ShowRewardedInterstitialAd(std::function<void(bool)> callback) {
    if (!GateOpen()) return;
    rewardCallback = callback;
    if (rewardedInterstitialAd && RewardedInterstitialLoaded) {
        rewardedInterstitialAd->Show();
        return;
    }
    if (callback) callback(false);
    Print("Rewarded Interstitial ad is not ready yet.");
}

// Needs an ad that is held, can still be shown and has not expired. At exactly appOpenExpireTime
// it already counts as expired.
bool GoogleAdsManager::IsAppOpenAdAvailable() const {
    return appOpenAd && appOpenAd->CanShow() && Services::Registry::Get().Now() < appOpenExpireTime;
}

// A usable ad is kept and nothing is requested. Otherwise the held one is expired or spent, and it
// is destroyed before the next load. This makes the method cheap to call repeatedly.
void GoogleAdsManager::LoadAppOpenAd() {
    Print("Requesting App Open ad.");
    ClearMemory();
    if (IsAppOpenAdAvailable()) return;
    if (FullScreenAdUp()) return;  // it may be the held one; never destroyed while up
    DestroyAppOpenAd();
    const std::string id = GateOpen() ? Ids().AppOpenID : Ids().LowAppOpenID;
    if (id.empty()) return;
    Load(kAppOpen, id);
}

void GoogleAdsManager::ShowAppOpenAd() {
    // Cleared before the check, so an attempt without a ready ad clears it too.
    CanShowAppOpen = false;
    if (IsAppOpenAdAvailable()) appOpenAd->Show();
}

// As with the banners, the network's Destroy comes before the pointer is dropped. LoadAppOpenAd
// calls this only after making sure that no full-screen ad is up.
void GoogleAdsManager::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    appOpenAd->Destroy();
    appOpenAd.reset();
}

}  // namespace TrevikAds
