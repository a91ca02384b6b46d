#pragma once
// An advertising network as the game's ad adapters reach it. Three networks exist, each with
// the formats and roles its adapter relies on:
//
//   Aurora   (letter A): every format: banner, medium rectangle, interstitial, rewarded,
//            rewarded interstitial, app-open. Ads are objects: a load hands back a
//            FullScreenAd or a BannerView whose events are subscribed per ad. It has the
//            request configuration, the app-state notifications and a main-thread runner.
//   Meridian (letter M): interstitial, rewarded, app-open, started with an SDK key.
//   Iris     (letter I): interstitial, rewarded, started with an app key.
//
// Meridian and Iris are used by unit id rather than by ad object; an adapter keeps the ad
// object of the last load per unit (or asks IsReady by unit id through `ReadyAd`) and
// subscribes per format. All three share this one interface so that the adapters, the
// sandbox and the tests speak one language; `Supports` says which formats a network has.
//
// Threads: every callback (initialised, loaded, failed to load, opened, impression, clicked,
// closed, failed to show, reward earned, paid, banner events) arrives on the services'
// worker thread, never on the main thread, as a real SDK's do. Adapters bring them to the
// main thread themselves (`RunOnMainThread` or Engine::Runtime::PostToMainThread).
//
// Failure behaviour (codes in AdErrorCode):
// - any load before Initialize has completed fails with NotInitialized;
// - a load while offline (Engine::AppServices reachability) fails with NotConnected after
//   the load delay;
// - an empty unit id, or a format the network lacks, fails with InvalidRequest;
// - a load that the sandbox does not fill fails with NoFill (or NetworkError / Timeout as
//   configured) after the load delay;
// - Show on an ad that is not loaded, was already shown, was destroyed or has expired fails
//   to show with NotReady (Expired for an app-open ad over 4 hours old);
// - Show while another full-screen ad of any network is up fails with AlreadyShowing;
// - a configured show failure (services.json showFailureRate) fails to show with ShowFailed,
//   and `opened` is never sent.
// Callbacks of a destroyed ad are not delivered.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ServiceError.h"

namespace Services {

class AppLifecycle;

enum class NetworkId { Aurora, Meridian, Iris };
constexpr int kNetworkCount = 3;
const char* NetworkName(NetworkId id);  // "Aurora", "Meridian", "Iris"
char NetworkLetter(NetworkId id);       // 'A', 'M', 'I'

enum class AdFormat {
    Banner,
    MediumRectangle,
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
};
constexpr int kAdFormatCount = 6;
// "banner", "medium_rectangle", "interstitial", "rewarded", "rewarded_interstitial",
// "app_open": the keys of services.json as well.
const char* AdFormatKey(AdFormat format);
std::optional<AdFormat> AdFormatFromKey(const std::string& key);
bool IsFullScreen(AdFormat format);

enum class AdErrorCode : int {
    None = 0,
    InternalError = 1,
    InvalidRequest = 2,  // empty unit id, unsupported format
    NetworkError = 3,
    NoFill = 4,
    NotInitialized = 5,
    NotConnected = 6,  // offline
    Timeout = 7,
    NotReady = 8,        // show before loaded, or after it was shown or destroyed
    AlreadyShowing = 9,  // another full-screen ad is up
    Expired = 10,        // app-open ad held too long
    ShowFailed = 11,     // the ad could not be presented
};
const char* AdErrorCodeName(AdErrorCode code);

struct AdError {
    AdErrorCode code = AdErrorCode::None;
    std::string message;  // the network's text, e.g. "No fill."
    int Code() const { return static_cast<int>(code); }
};

struct Reward {
    std::string label = "coins";
    double amount = 1;
};

// Revenue of one paid event: value in millionths of the currency unit, as networks send it.
struct AdValue {
    std::string currencyCode = "USD";
    int64_t valueMicros = 0;
};

// An app-open ad may be shown for this long after it loaded.
constexpr std::chrono::hours kAppOpenLifetime{4};

struct FullScreenAdListener {
    std::function<void()> opened;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToShow;
    std::function<void(const Reward&)> rewardEarned;  // rewarded kinds, before `closed`
    std::function<void(const AdValue&)> paid;
};

// One loaded interstitial, rewarded, rewarded-interstitial or app-open ad. Shown at most once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual NetworkId Network() const = 0;
    virtual AdFormat Format() const = 0;
    virtual const std::string& UnitId() const = 0;
    // When it loaded (the services' wall clock); app-open ads expire kAppOpenLifetime later.
    virtual std::chrono::system_clock::time_point LoadedAt() const = 0;
    // Loaded, not yet shown, not destroyed and not expired. Any thread.
    virtual bool CanShow() const = 0;
    // Replaces the listener; set it before Show to hear every event.
    virtual void SetListener(FullScreenAdListener listener) = 0;
    // Puts the ad up full screen. The outcome arrives through the listener: opened and
    // impression, then (rewarded kinds, if earned) rewardEarned, then closed; or
    // failedToShow.
    virtual void Show() = 0;
    // Frees it; no further callbacks. Closes it if it is up.
    virtual void Destroy() = 0;
};

enum class BannerPosition { Top, Bottom, TopLeft, BottomLeft };

struct BannerSize {
    int width = 320, height = 50;
    bool adaptive = false;  // anchored adaptive: full screen width, height chosen for it

    static BannerSize Standard() { return {320, 50, false}; }
    static BannerSize MediumRectangle() { return {300, 250, false}; }
    static BannerSize Custom(int w, int h) { return {w, h, false}; }
    // Full-width banner for the current orientation; the height follows the width.
    static BannerSize AnchoredAdaptive(int screenWidth);
};

struct BannerListener {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opened;  // the player pressed it and it took the screen
    std::function<void()> closed;
    std::function<void(const AdValue&)> paid;
};

// A banner view: made with its unit, size and position, then loaded; shown when loaded
// unless hidden. A failed load leaves it empty and invisible (Load may be called again).
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual NetworkId Network() const = 0;
    virtual const std::string& UnitId() const = 0;
    virtual BannerSize Size() const = 0;
    virtual BannerPosition Position() const = 0;
    virtual void SetListener(BannerListener listener) = 0;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool IsLoaded() const = 0;
    virtual bool IsVisible() const = 0;  // loaded, shown and not destroyed
};

struct InitStatus {
    bool ok = true;
    std::string message;  // "Initialized." or why not
};

struct LoadResult {
    std::shared_ptr<FullScreenAd> ad;  // set on success
    std::optional<AdError> error;      // set on failure
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual NetworkId Id() const = 0;
    const char* Name() const { return NetworkName(Id()); }
    virtual bool Supports(AdFormat format) const = 0;

    // ---- set-up ----
    // Request configuration (Aurora): test devices and child-directed treatment (unset if
    // none). Stored; the sandbox only logs it.
    virtual void SetRequestConfiguration(std::vector<std::string> testDevices,
                                         std::optional<bool> childDirected) = 0;
    virtual void SetMetadata(const std::string& key, const std::string& value) = 0;
    // Logs what the integration looks like (the sandbox: its configuration).
    virtual void ValidateIntegration() = 0;
    // Whether the game should be paused while a full-screen ad is up (a setting only).
    virtual void SetPauseAppWhileShowing(bool pause) = 0;
    // Starts the network. `appKey` is the SDK key (Meridian) or the app key (Iris); Aurora
    // ignores it. `onComplete` runs once per call, on the worker thread, after the network's
    // start-up time. Starting again is harmless and answers again.
    virtual void Initialize(const std::string& appKey,
                            std::function<void(const InitStatus&)> onComplete) = 0;
    virtual bool IsInitialized() const = 0;

    // ---- full-screen ads ----
    // Loads one ad of `format` for `unitId`; `onLoaded` runs once on the worker thread.
    virtual void Load(AdFormat format, const std::string& unitId,
                      std::function<void(const LoadResult&)> onLoaded) = 0;
    // The last loaded, still showable ad of this unit (by-unit networks), or none.
    virtual std::shared_ptr<FullScreenAd> ReadyAd(AdFormat format,
                                                  const std::string& unitId) const = 0;
    // Whether any full-screen ad (of any network) is up now.
    virtual bool FullScreenAdShowing() const = 0;

    // ---- banners ----
    // A banner view of this network; none if it has no banners. A view 200 or more tall
    // counts as a medium rectangle (its fill settings in services.json, its label).
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                                     BannerPosition position) = 0;

    // ---- the app and the main thread ----
    virtual AppLifecycle& Lifecycle() = 0;
    // Posts `action` to the game's main thread (drained at the start of the next frame).
    virtual void RunOnMainThread(std::function<void()> action) = 0;
    // The network's own debugging screen (mediation debugger, test suite): the sandbox logs
    // the network's configuration.
    virtual void OpenTestTools() = 0;
};

}  // namespace Services
