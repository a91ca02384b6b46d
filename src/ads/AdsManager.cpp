/*
 * Chooses which ad network serves a request and keeps ads loaded for the next one. The public show
 * calls test the switches, then walk the order entries and hand over to the first adapter that has
 * an ad ready. LoadAd starts a delayed pass that fills whatever is not loaded; it runs after a
 * request that showed nothing and again when a full-screen ad closes. The remote configuration
 * writes the switches and order strings used here, and AssignOrder must size the entries before
 * UpdateList can write longer strings into them. StartSequence times the first consent pass,
 * banner and app-open ad.
 */
#include "ads/AdsManager.h"

#include <stdexcept>

#include "ads/AdReport.h"
#include "ads/AdsConfigLoader.h"
#include "ads/GDPRManager.h"
#include "ads/GoogleAdsManager.h"
#include "ads/LevelPlayAdsManager.h"
#include "ads/MaxAdsManager.h"
#include "platform/core/Log.h"
#include "services/Registry.h"

namespace TrevikAds {
namespace {

constexpr int kSleepNever = -1;

// A show operation never lets an adapter's failure reach the game: it is logged, nothing
// is shown.
template <class F>
void Caught(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string(what) + ": " + e.what());
    } catch (...) {
        Engine::Log::Error(std::string(what) + ": unknown error");
    }
}

// Throws when there is no holder. The link methods below call it inside Caught, so the result is
// one logged line and no page opened.
AdsConfigAndroid& AndroidIds() {
    AdsConfigLoader* loader = AdsConfigLoader::Instance();
    if (!loader || !loader->adsConfigAndroid) throw std::runtime_error("no ad id holder");
    return *loader->adsConfigAndroid;
}

}  // namespace

// Looks the component up again once the cached one is gone, and gives null outside a running
// runtime, so callers such as the remote configuration check it first.
AdsManager* AdsManager::Instance() {
    if (AdsManager* live = instance_.Get()) return live;
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    instance_ = Engine::Runtime::Current().FindObjectOfType<AdsManager>();
    return instance_.Get();
}

void AdsManager::Awake() {
    if (!instance_.Get()) instance_ = this;
}

void AdsManager::Start() {
    StartRoutine(StartSequence());
}

// The need lies above the figure in the name: RAM_2048 gives 2500. None gives 0, which is a valid
// need, so -1 marks a value outside the table.
int32_t AdsManager::MemoryNeeded(Ram memory) {
    switch (memory) {
        case Ram::None:
            return 0;
        case Ram::RAM_1024:
            return 1500;
        case Ram::RAM_2048:
            return 2500;
        case Ram::RAM_3072:
            return 3500;
    }
    return -1;
}

void AdsManager::GetRam() {
    deviceMem = Services::Registry::Get().Device().DeviceMemoryMb();
    // A class outside the table leaves the need as it was.
    if (int32_t needed = MemoryNeeded(Memory); needed >= 0) deviceMemNeeded = needed;
}

// With the waits added up, the banner comes at 4 seconds, app-open ads are allowed at 5, one is
// requested at 8 and shown at 10, not counting the time consent holds the game.
Engine::Routine AdsManager::StartSequence() {
    Services::Registry::Get().Device().SetSleepTimeout(kSleepNever);
    // Without this a scene load would take the manager and this waiting routine with it.
    Engine::Runtime::Current().KeepAcrossLoads(Owner());
    GetRam();
    // AppOpenAds returns at once unless this is 1, so app-open requests from elsewhere show
    // nothing until the sequence sets it below.
    Engine::Settings::SetInt("EnableAds", 0);
    googleAdsManager = GoogleAdsManager::Instance();
    maxAdsManager = MaxAdsManager::Instance();
    levelPlayAdsManager = LevelPlayAdsManager::Registered();
    co_await Engine::WaitSeconds(1);

    // Consent pauses the game while it runs, so the waits below stand still until it ends.
    if (GDPRManager* consent = GDPRManager::Instance()) consent->ShowGDPR();
    co_await Engine::WaitSeconds(3);

    ShowBanner();
    co_await Engine::WaitSeconds(1);

    Engine::Settings::SetInt("EnableAds", 1);
    co_await Engine::WaitSeconds(3);

    // Caught here so that a failing request does not end the routine; the show step still runs and
    // can fall back on MAX.
    Caught("App open ad", [&] { Google().LoadAppOpenAd(); });
    co_await Engine::WaitSeconds(2);

    ShowAppOpenAd();
}

// The three networks are set up before the loading pass, which asks each of them for ads.
void AdsManager::Init() {
    Google().InitializeAdmob();
    Google().InitializeAppOpen();
    Max().Init();
    LevelPlay().Init();
    LoadAd();
}

void AdsManager::LoadAd() {
    // At most one pass is pending, and a new call restarts its delay: calls at 0 and 0.4 seconds
    // lead to one pass that loads at 1.4 seconds.
    if (co) StopRoutine(co);
    co = StartRoutine(LoadingLoop());
    // A paused game runs again, but not under a full-screen ad or a consent pass that still
    // has the screen (a remote file landing while one is up): the ad's own close comes back
    // here, the pass's end resumes the game itself.
    const GoogleAdsManager* google = GoogleAdsManager::Instance();
    const GDPRManager* consent = GDPRManager::Instance();
    // An absent adapter or consent manager counts as not holding the screen.
    if ((!google || !google->FullScreenAdUp()) && (!consent || !consent->Asking()))
        Engine::Time::SetTimeScale(1);
}

void AdsManager::ClearMemory() {
    Services::Registry::Get().Device().ReclaimMemory();
}

// Requests only the formats that are not ready, so ads already loaded are kept. Clearing the
// handle at both exits tells LoadAd that there is no pass left to stop.
Engine::Routine AdsManager::LoadingLoop() {
    ClearMemory();
    // Counted in real time because LoadAd can start a pass while the game is paused.
    co_await Engine::WaitRealSeconds(1);
    GoogleAdsManager& google = Google();
    // Lifts the block that an interstitial or rewarded request put on app-open ads; after an ad
    // that was shown, this is where the flag comes back.
    google.CanShowAppOpen = true;
    // A pass that comes while a full-screen ad is up would replace (and so destroy) the ad
    // under the player, and its close would never be heard: the game would stay paused. The
    // ad's own close or failure starts the next pass.
    if (google.FullScreenAdUp()) {
        co = {};
        co_return;
    }
    if (!google.isInterstitialLoaded()) google.LoadInterstitialAd();
    if (!google.RewardedInterstitialLoaded) google.LoadRewardedInterstitialAd();
    if (!google.RewardedLoaded) google.LoadRewardedAd();
    if (!google.IsAppOpenAdAvailable()) google.LoadAppOpenAd();
    LevelPlayAdsManager& levelPlay = LevelPlay();
    if (!levelPlay.isInterstitialLoaded()) levelPlay.LoadInterstitial();
    if (!levelPlay.isRewardedLoaded()) levelPlay.LoadRewarded();
    // Only the MAX requests depend on the memory check; the other two networks load regardless.
    if (HaveMemory()) {
        MaxAdsManager& max = Max();
        if (!max.isInterstitialLoaded()) max.LoadInterstitial();
        if (!max.isRewardedLoaded()) max.LoadRewardedAd();
        if (!max.IsAppOpenAdAvailable()) max.LoadAppOpenAd();
    }
    co = {};
}

namespace {
// Pairs each letter with its place counted from 1: "AIM" gives A 1, I 2, M 3. The cast to unsigned
// char keeps a byte above 127 from turning negative before it is widened.
std::vector<AdsOrder> OrderOf(const std::string& letters) {
    std::vector<AdsOrder> order;
    order.reserve(letters.size());
    for (size_t i = 0; i < letters.size(); ++i)
        order.emplace_back(static_cast<unsigned char>(letters[i]), static_cast<int32_t>(i + 1));
    return order;
}

// Overwrites the entries in place; an order string longer than its array is an error, so
// that nothing is shown rather than an entry past the end being read.
void Overwrite(std::vector<AdsOrder>& order, const std::string& letters, const char* which) {
    // Tested before the first write, so a string that is too long leaves the entries untouched. A
    // shorter one replaces only the front: entries A, I, M with the string "MA" become M, A, M.
    if (letters.size() > order.size())
        throw std::out_of_range(std::string("the ") + which + " order \"" + letters +
                                "\" is longer than its " + std::to_string(order.size()) +
                                " entries");
    for (size_t i = 0; i < letters.size(); ++i)
        order[i] = AdsOrder(static_cast<unsigned char>(letters[i]), static_cast<int32_t>(i + 1));
}
}  // namespace

// Builds new entries, so their number follows the strings; UpdateList keeps the number and changes
// only the contents.
void AdsManager::AssignOrder() {
    interstitialOrder = OrderOf(InterstitalAdsOrder);
    rewardedOrder = OrderOf(RewardedAdsOrder);
}

// Runs at each interstitial and rewarded request, so an order string changed in between takes
// effect. It can throw, and does so before any ad is shown.
void AdsManager::UpdateList() {
    Overwrite(interstitialOrder, InterstitalAdsOrder, "interstitial");
    Overwrite(rewardedOrder, RewardedAdsOrder, "rewarded");
}

void AdsManager::ShowBanner() {
    if (Disable) {
        ReportAd("banner", "-", "skipped:disabled");
        return;
    }
    Caught("Banner", [&] { BannerAds(); });
}

void AdsManager::BannerAds() {
    // With the type None, nothing is asked of the adapter and nothing is reported.
    if (Banner != BannerType::None) Google().ShowBanner();
}

void AdsManager::ShowNativeAd() {
    if (Disable) {
        ReportAd("native", "-", "skipped:disabled");
        return;
    }
    Caught("Native banner", [&] { NativeBannerAds(); });
}

void AdsManager::NativeBannerAds() {
    Google().ShowNativeBanner();
}

// The gates run in order: ads off, first request of the install, then the 50% rule. While ads are
// off the key is not written, so the first request after they come back still counts as the first.
void AdsManager::ShowAds() {
    if (Disable) {
        ReportAd("inter", "-", "skipped:disabled");
        return;
    }
    if (!Engine::Settings::HasKey("FirstAdMiss")) {
        // Written whether or not this request is skipped; its presence also opens the way for
        // ShowAppOpenAd.
        Engine::Settings::SetInt("FirstAdMiss", 1);
        if (FirstMissAd) {
            ReportAd("inter", "-", "skipped:first_ad_miss");
            return;
        }
    }
    if (!ShowAds50Percent) {
        Caught("Interstitial", [&] { InterstitialAds(); });
        return;
    }
    if (showAdToggle)
        Caught("Interstitial", [&] { InterstitialAds(); });
    else
        ReportAd("inter", "-", "skipped:50_percent");
    // Flips after each request that gets this far, even if no network had an ad. Starting from
    // true, four requests go through, skip, go through, skip.
    showAdToggle = !showAdToggle;
}

void AdsManager::InterstitialAds() {
    GoogleAdsManager& google = Google();
    google.CanShowAppOpen = false;
    UpdateList();
    bool shown = false;
    for (const AdsOrder& entry : interstitialOrder) {
        if (shown) continue;
        switch (entry.Character) {
            case u'M':
                if (Max().isInterstitialLoaded()) {
                    Max().ShowInterstitialAd();
                    shown = true;
                }
                break;
            case u'I':
                if (LevelPlay().isInterstitialLoaded()) {
                    LevelPlay().ShowInterstitialAd();
                    shown = true;
                }
                break;
            case u'A':
                if (google.isInterstitialLoaded()) {
                    google.ShowInterstitialAd();
                    shown = true;
                }
                break;
            default:
                break;
        }
    }
    if (shown) return;  // the ad's own close or failure restarts loading
    google.HideNativeBanner();
    google.HideBanner();
    // Nothing was shown, so no closing ad will restore the flag or restart loading; both are done
    // here.
    google.CanShowAppOpen = true;
    LoadAd();
    LogAdEvent("Inter_Failed");
    ReportAd("inter", "-", "failed");
}

// Rewarded requests pass neither the Disable test nor the 50% rule. This form shows the ad and
// runs no action.
void AdsManager::ShowRewardedAds() {
    Caught("Rewarded", [&] { RewardedAds(nullptr); });
}

void AdsManager::ShowRewardedAds(std::function<void()> rewardedAction) {
    Caught("Rewarded", [&] {
        // The action is captured by value because the ad may finish long after this call has
        // returned.
        RewardedAds([rewardedAction](bool rewarded) {
            if (rewarded && rewardedAction) rewardedAction();
        });
    });
}

void AdsManager::RewardedAds(std::function<void(bool)> rewardedAction) {
    GoogleAdsManager& google = Google();
    google.CanShowAppOpen = false;
    UpdateList();
    // One callback per network; each runs the action only for an earned reward.
    auto callback = [rewardedAction](bool rewarded) {
        if (rewarded && rewardedAction) rewardedAction(true);
    };
    bool shown = false;
    for (const AdsOrder& entry : rewardedOrder) {
        if (shown) continue;
        switch (entry.Character) {
            case u'M':
                if (Max().isRewardedLoaded()) {
                    Max().ShowRewardedAd(callback);
                    shown = true;
                }
                break;
            case u'I':
                if (LevelPlay().isRewardedLoaded()) {
                    LevelPlay().ShowRewardedAd(callback);
                    shown = true;
                }
                break;
            case u'A':
                // The rewarded interstitial goes first; when both are loaded, the plain rewarded
                // ad is left for a later request.
                if (google.RewardedInterstitialLoaded) {
                    google.ShowRewardedInterstitialAd(callback);
                    shown = true;
                } else if (google.RewardedLoaded) {
                    google.ShowRewardedAd(callback);
                    shown = true;
                }
                break;
            default:
                break;
        }
    }
    if (shown) return;
    google.CanShowAppOpen = true;
    LoadAd();
    LogAdEvent("Rewarded_Failed");
    ReportAd("rewarded", "-", "failed");
}

void AdsManager::ShowAppOpenAd() {
    if (Disable) {
        ReportAd("appopen", "-", "skipped:disabled");
        return;
    }
    // No app-open ad before the first interstitial request of the install (the key is not
    // written here).
    if (!Engine::Settings::HasKey("FirstAdMiss") && FirstMissAd) {
        ReportAd("appopen", "-", "skipped:first_ad_miss");
        return;
    }
    Caught("App open ad", [&] { AppOpenAds(); });
}

// The order strings play no part here: AdMob is asked first, and MAX only when AdMob has nothing
// ready.
void AdsManager::AppOpenAds() {
    if (Engine::Settings::GetInt("EnableAds", 0) != 1) return;
    GoogleAdsManager& google = Google();
    if (google.IsAppOpenAdAvailable()) {
        google.ShowAppOpenAd();
        LogAdEvent("ad_impression_ADMOB_AppOpen");
    } else if (Max().IsAppOpenAdAvailable()) {
        Max().ShowAppOpenAd();
        LogAdEvent("ad_impression_MAX_HAppOpen");
    } else {
        google.CanShowAppOpen = true;
        LogAdEvent("AppOpen_Failed");
        ReportAd("appopen", "-", "failed");
    }
}

std::string AdsManager::StorePage(const std::string& packageName) {
    return Services::StorePage(packageName);
}

void AdsManager::RateUs() {
    Caught("Rate us", [] { Engine::Application::OpenUrl(StorePage(AndroidIds().PackageName)); });
}

void AdsManager::MoreGames() {
    Caught("More games", [] { Engine::Application::OpenUrl(StorePage(AndroidIds().PackageName)); });
}

void AdsManager::OpenPrivacyPolicy() {
    Caught("Privacy policy", [] { Engine::Application::OpenUrl(AndroidIds().PrivacyPolicy); });
}

// The adapters are cached by StartSequence, but a call may come earlier or an adapter may appear
// later; these three accessors look again as long as the cached one is missing.
GoogleAdsManager& AdsManager::Google() {
    if (!googleAdsManager) googleAdsManager = GoogleAdsManager::Instance();
    return *googleAdsManager;
}

MaxAdsManager& AdsManager::Max() {
    if (!maxAdsManager) maxAdsManager = MaxAdsManager::Instance();
    return *maxAdsManager;
}

LevelPlayAdsManager& AdsManager::LevelPlay() {
    if (!levelPlayAdsManager) levelPlayAdsManager = LevelPlayAdsManager::Registered();
    return *levelPlayAdsManager;
}

}  // namespace TrevikAds
