/*
 * Simulates ad networks from configured rates and delays. A network has to be initialized before a
 * load can succeed; a full-screen load then makes a SandboxAd, which the caller owns and the
 * network remembers weakly. The outcome is settled at the call, but listeners hear of it from
 * tasks on the hub's worker, and screens are touched in tasks posted to the main thread. Ads and
 * banners capture themselves as shared pointers in those tasks, so they live until the tasks have
 * run. The hub's fullScreenUp flag is the one slot that full-screen ads compete for.
 */
#include "services/SandboxAds.h"

#include "platform/core/Log.h"
#include "services/AppLifecycle.h"
#include "services/ScreensUi.h"

namespace Services {
namespace {

std::string ErrorText(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::NoFill:
            return "No fill.";
        case AdErrorCode::NetworkError:
            return "Network error.";
        case AdErrorCode::Timeout:
            return "The request timed out.";
        case AdErrorCode::NotConnected:
            return "No internet connection.";
        case AdErrorCode::NotInitialized:
            return "The network has not been initialized.";
        case AdErrorCode::InvalidRequest:
            return "Invalid request.";
        case AdErrorCode::NotReady:
            return "The ad is not ready to be shown.";
        case AdErrorCode::AlreadyShowing:
            return "Another full-screen ad is already showing.";
        case AdErrorCode::Expired:
            return "The ad has expired.";
        case AdErrorCode::ShowFailed:
            return "The ad failed to show.";
        case AdErrorCode::InternalError:
            return "Internal error.";
        case AdErrorCode::None:
            return "";
    }
    return "";
}

// Joins the standing text and the detail with one space, as in "Invalid request. The ad unit id is
// empty." An empty detail adds nothing, not even the space.
AdError MakeError(AdErrorCode code, const std::string& detail = {}) {
    std::string text = ErrorText(code);
    if (!detail.empty()) text += " " + detail;
    return AdError{code, text};
}

// A view this tall is a box (medium rectangle, a tablet's 400 x 400), not a strip.
constexpr int kMediumRectangleHeight = 200;

// Show combines this with the configured rewardEarned, so for other formats the screen is opened
// with no reward to grant, whatever the configuration says.
bool GrantsReward(AdFormat f) {
    return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
}

// One loaded full-screen ad. Its state is guarded, since the adapter may ask CanShow from any
// thread while the worker delivers its events.
class SandboxAd final : public FullScreenAd, public std::enable_shared_from_this<SandboxAd> {
public:
    // Built when the load delay has passed, so loadedAt_ is the time the load finished, and expiry
    // counts from there. The hub is held by reference and must outlive the ad.
    SandboxAd(SandboxHub& hub, NetworkId network, AdFormat format, std::string unitId)
        : hub_(hub),
          network_(network),
          format_(format),
          unitId_(std::move(unitId)),
          loadedAt_(hub.Now()) {}

    NetworkId Network() const override { return network_; }
    AdFormat Format() const override { return format_; }
    const std::string& UnitId() const override { return unitId_; }
    std::chrono::system_clock::time_point LoadedAt() const override { return loadedAt_; }

    // Looks at this ad alone: it can be true while another ad is up, and Show then fails with
    // AlreadyShowing. For an app-open ad it turns false with time, without a change of state_.
    bool CanShow() const override {
        std::lock_guard lock(mutex_);
        return state_ == State::Loaded && !Expired();
    }
    void SetListener(FullScreenAdListener listener) override {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }

    // Decides under the lock, then reports on the worker and opens the screen on the main thread.
    // ShowFailed uses the ad up; the three refusals before it leave state_ alone, so an ad refused
    // with AlreadyShowing can be shown later.
    void Show() override {
        const FormatBehaviour& behaviour = hub_.config.Format(network_, format_);
        // Drawn for every show, in call order, so the seed decides the same way each run.
        const bool fails = hub_.Draw() < behaviour.showFailureRate;
        std::optional<AdError> error;
        {
            std::lock_guard lock(mutex_);
            // The order matters: exchange claims the shared slot in the act of testing it, so it
            // comes after this ad's own checks, or a refused ad would hold a slot it does not use.
            // If the slot was already taken, writing true again changes nothing.
            if (state_ != State::Loaded)
                error = MakeError(AdErrorCode::NotReady);
            else if (Expired())
                error = MakeError(AdErrorCode::Expired);
            else if (hub_.fullScreenUp.exchange(true))
                error = MakeError(AdErrorCode::AlreadyShowing);
            else if (fails) {
                // The exchange above has just claimed the slot, and no screen will open whose
                // closing could release it, so it is given back here.
                hub_.fullScreenUp = false;
                state_ = State::Done;
                error = MakeError(AdErrorCode::ShowFailed);
            } else {
                state_ = State::Showing;
            }
        }
        auto self = shared_from_this();
        if (error) {
            Deliver([self, e = *error](const FullScreenAdListener& l) {
                if (l.failedToShow) l.failedToShow(e);
            });
            return;
        }
        // One task for both keeps opened ahead of impression. They are queued without waiting for
        // the screen to be put up.
        Deliver([](const FullScreenAdListener& l) {
            if (l.opened) l.opened();
            if (l.impression) l.impression();
        });
        const bool grants = GrantsReward(format_) && behaviour.rewardEarned;
        // The close callback holds self, so the ad survives a caller who lets go of it while its
        // screen is up.
        hub_.PostToMain([self, grants] {
            if (!self->hub_.screens) return;
            self->screen_ =
                self->hub_.screens->OpenFullScreen(self->network_, self->format_, grants,
                                                   [self](bool earned) { self->Closed(earned); });
        });
    }

    // Setting Destroyed and clearing the listener under the lock silences events that are queued
    // but not yet run. The slot is released only if this ad was showing, since otherwise it may
    // belong to another one.
    void Destroy() override {
        bool wasUp = false;
        {
            std::lock_guard lock(mutex_);
            wasUp = state_ == State::Showing;
            state_ = State::Destroyed;
            listener_ = {};
        }
        if (wasUp) {
            hub_.fullScreenUp = false;
            auto self = shared_from_this();
            hub_.PostToMain([self] {
                if (self->hub_.screens && self->screen_) self->hub_.screens->Remove(self->screen_);
            });
        }
    }

private:
    enum class State { Loaded, Showing, Done, Destroyed };

    // The limit itself counts as expired: at exactly loadedAt_ plus kAppOpenLifetime the ad can no
    // longer be shown. No lock is needed here, as both members stay fixed after construction.
    bool Expired() const {
        return format_ == AdFormat::AppOpen && hub_.Now() >= loadedAt_ + kAppOpenLifetime;
    }

    // Main thread, from the screen's close button.
    void Closed(bool earned) {
        {
            std::lock_guard lock(mutex_);
            // A destroyed ad has already released the slot, and releasing it again could free one
            // that another ad has since claimed. A second close is ignored in the same way.
            if (state_ != State::Showing) return;
            state_ = State::Done;
        }
        // Released before the events are queued, so a listener can show the next ad from its
        // closed callback.
        hub_.fullScreenUp = false;
        Deliver([earned](const FullScreenAdListener& l) {
            if (earned && l.rewardEarned) l.rewardEarned(Reward{});
            if (l.paid) l.paid(AdValue{"USD", 1500});
            if (l.closed) l.closed();
        });
    }

    // Calls the listener on the worker, as it is at delivery time (a destroyed ad is silent).
    void Deliver(std::function<void(const FullScreenAdListener&)> call) {
        auto self = shared_from_this();
        hub_.worker.After(0, [self, call = std::move(call)] {
            // Copied under the lock but called after its release, so a callback may use CanShow,
            // SetListener or Destroy on this ad without a deadlock.
            FullScreenAdListener l;
            {
                std::lock_guard lock(self->mutex_);
                if (self->state_ == State::Destroyed) return;
                l = self->listener_;
            }
            call(l);
        });
    }

    SandboxHub& hub_;
    NetworkId network_;
    AdFormat format_;
    std::string unitId_;
    std::chrono::system_clock::time_point loadedAt_;
    mutable std::mutex mutex_;
    State state_ = State::Loaded;
    FullScreenAdListener listener_;
    ScreensUi::ScreenId screen_ = 0;  // main thread
};

// A banner whose place on the screen follows three flags: loaded_, hidden_ and destroyed_. Methods
// change a flag under the lock, release it and call Sync. As hidden_ starts false, a loaded banner
// appears without a call to Show.
class SandboxBanner final : public BannerView, public std::enable_shared_from_this<SandboxBanner> {
public:
    SandboxBanner(SandboxHub& hub, NetworkId network, std::string unitId, BannerSize size,
                  BannerPosition position, const SandboxAdNetwork& owner)
        : hub_(hub),
          network_(network),
          unitId_(std::move(unitId)),
          size_(size),
          position_(position),
          owner_(owner) {
        // 300 x 250 is a box even when adaptive; another size must be non-adaptive and at least
        // 200 high. So 400 x 400 is a box, while 320 x 50 and an adaptive 360 x 250 are strips.
        // The result picks whose fill rate and delay Load uses.
        const bool box = (size.width == 300 && size.height == 250) ||
                         (!size.adaptive && size.height >= kMediumRectangleHeight);
        format_ = box ? AdFormat::MediumRectangle : AdFormat::Banner;
    }
    NetworkId Network() const override { return network_; }
    const std::string& UnitId() const override { return unitId_; }
    BannerSize Size() const override { return size_; }
    BannerPosition Position() const override { return position_; }
    void SetListener(BannerListener listener) override {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }

    // The delay only postpones the news, so coming online in the meantime does not turn a failure
    // into a fill. Mistakes of the caller are reported with no delay, a missing connection or fill
    // after loadDelay.
    void Load() override {
        const FormatBehaviour& b = hub_.config.Format(network_, format_);
        // Drawn ahead of the checks, so each call uses up one number even if it fails for another
        // reason, and later draws keep their place in the sequence. With a fillRate of 0.8, a draw
        // of 0.79 fills and 0.8 does not.
        const bool filled = hub_.Draw() < b.fillRate;
        std::optional<AdError> error;
        double delay = b.loadDelay;
        if (!owner_.IsInitialized())
            error = MakeError(AdErrorCode::NotInitialized), delay = 0;
        else if (unitId_.empty())
            error = MakeError(AdErrorCode::InvalidRequest, "The ad unit id is empty."), delay = 0;
        else if (!hub_.Online())
            error = MakeError(AdErrorCode::NotConnected);
        else if (!filled)
            error = MakeError(b.failureCode);
        auto self = shared_from_this();
        hub_.worker.After(delay, [self, error] {
            BannerListener l;
            {
                std::lock_guard lock(self->mutex_);
                if (self->destroyed_) return;
                // A failed reload clears the flag too, so the Sync below hides a banner that was
                // showing.
                self->loaded_ = !error;
                l = self->listener_;
            }
            self->Sync();
            if (error) {
                if (l.failedToLoad) l.failedToLoad(*error);
            } else {
                if (l.loaded) l.loaded();
                if (l.paid) l.paid(AdValue{"USD", 200});
            }
        });
    }
    void Show() override {
        {
            std::lock_guard lock(mutex_);
            hidden_ = false;
        }
        Sync();
    }
    void Hide() override {
        {
            std::lock_guard lock(mutex_);
            hidden_ = true;
        }
        Sync();
    }
    // No method clears destroyed_, so the Sync here hides the banner for good, and a load still
    // waiting on the worker returns without an event.
    void Destroy() override {
        {
            std::lock_guard lock(mutex_);
            destroyed_ = true;
            listener_ = {};
        }
        Sync();
    }
    bool IsLoaded() const override {
        std::lock_guard lock(mutex_);
        return loaded_ && !destroyed_;
    }
    bool IsVisible() const override {
        std::lock_guard lock(mutex_);
        return loaded_ && !hidden_ && !destroyed_;
    }

private:
    // Brings the screen in line with the view, on the main thread.
    void Sync() {
        auto self = shared_from_this();
        // Visibility is worked out when the task runs, not when it is queued, so after a quick
        // Hide and Show both tasks apply the latest state. Callers have released mutex_ by then,
        // as IsVisible locks it.
        hub_.PostToMain([self] {
            ScreensUi* screens = self->hub_.screens;
            if (!screens) return;
            const bool visible = self->IsVisible();
            // The screen is added the first time the banner is to be seen; hiding later only
            // switches its visibility. Id 0 stands for no screen yet.
            if (!self->screen_ && visible)
                self->screen_ =
                    screens->AddBanner(self->network_, self->format_, self->size_, self->position_);
            if (self->screen_) screens->SetBannerVisible(self->screen_, visible);
        });
    }

    SandboxHub& hub_;
    NetworkId network_;
    AdFormat format_;
    std::string unitId_;
    BannerSize size_;
    BannerPosition position_;
    // Asked at each Load whether it is initialized, so the network must outlive its banners.
    const SandboxAdNetwork& owner_;
    mutable std::mutex mutex_;
    BannerListener listener_;
    bool loaded_ = false, hidden_ = false, destroyed_ = false;
    ScreensUi::ScreenId screen_ = 0;  // main thread
};

}  // namespace

SandboxAdNetwork::SandboxAdNetwork(NetworkId id, SandboxHub& hub, AppLifecycle& lifecycle)
    : id_(id), hub_(hub), lifecycle_(lifecycle) {}

bool SandboxAdNetwork::Supports(AdFormat format) const {
    switch (id_) {
        case NetworkId::Aurora:
            return true;
        case NetworkId::Meridian:
            return format == AdFormat::Interstitial || format == AdFormat::Rewarded ||
                   format == AdFormat::AppOpen;
        case NetworkId::Iris:
            return format == AdFormat::Interstitial || format == AdFormat::Rewarded;
    }
    return false;
}

void SandboxAdNetwork::SetRequestConfiguration(std::vector<std::string> testDevices,
                                               std::optional<bool> childDirected) {
    // Nothing is stored here; the values only reach the log. An unset childDirected is logged as
    // unspecified, apart from an explicit no.
    Engine::Log::Info(std::string("sandbox ads: ") + Name() + ": request configuration (" +
                      std::to_string(testDevices.size()) + " test devices, child-directed " +
                      (childDirected ? (*childDirected ? "yes" : "no") : "unspecified") + ")");
}

void SandboxAdNetwork::SetMetadata(const std::string& key, const std::string& value) {
    Engine::Log::Info(std::string("sandbox ads: ") + Name() + ": metadata " + key + " = " + value);
}

void SandboxAdNetwork::ValidateIntegration() {
    const NetworkBehaviour& n = hub_.config.networks[static_cast<int>(id_)];
    Engine::Log::Info(std::string("sandbox ads: ") + Name() + ": integration is the sandbox (" +
                      (n.enabled ? "enabled" : "disabled") + ")");
}

void SandboxAdNetwork::SetPauseAppWhileShowing(bool pause) {
    pauseWhileShowing_ = pause;
}

// A disabled network still answers after initDelay, but initialized_ stays false and later loads
// of its formats end in NotInitialized.
void SandboxAdNetwork::Initialize(const std::string& appKey,
                                  std::function<void(const InitStatus&)> onComplete) {
    appKey_ = appKey;
    const NetworkBehaviour& n = hub_.config.networks[static_cast<int>(id_)];
    const bool enabled = n.enabled;
    hub_.worker.After(n.initDelay, [this, enabled, onComplete = std::move(onComplete)] {
        // Set before the callback runs, so the callback can start a load at once.
        if (enabled) initialized_ = true;
        InitStatus status{enabled, enabled ? "Initialized." : "The network is disabled."};
        if (onComplete) onComplete(status);
    });
}

// The first check that applies names the error: an uninitialized network given an empty unit id
// reports NotInitialized. As in the banner's Load, the draw comes first and the checks reflect the
// moment of the call.
void SandboxAdNetwork::Load(AdFormat format, const std::string& unitId,
                            std::function<void(const LoadResult&)> onLoaded) {
    const FormatBehaviour& b = hub_.config.Format(id_, format);
    const bool filled = hub_.Draw() < b.fillRate;
    std::optional<AdError> error;
    double delay = b.loadDelay;
    if (!Supports(format) || !IsFullScreen(format))
        error = MakeError(AdErrorCode::InvalidRequest,
                          std::string("This network has no ") + AdFormatKey(format) + " ads."),
        delay = 0;
    else if (!initialized_)
        error = MakeError(AdErrorCode::NotInitialized), delay = 0;
    else if (unitId.empty())
        error = MakeError(AdErrorCode::InvalidRequest, "The ad unit id is empty."), delay = 0;
    else if (!hub_.Online())
        error = MakeError(AdErrorCode::NotConnected);
    else if (!filled)
        error = MakeError(b.failureCode);
    // The task holds a plain this, so the network must still exist when the worker runs it.
    hub_.worker.After(delay, [this, format, unitId, error, onLoaded = std::move(onLoaded)] {
        LoadResult result;
        if (error) {
            result.error = error;
        } else {
            auto ad = std::make_shared<SandboxAd>(hub_, id_, format, unitId);
            // The lock ends with this block, so onLoaded runs without it and may call ReadyAd.
            std::lock_guard lock(mutex_);
            // A newer ad for the same format and unit takes the older one's entry; whoever holds
            // the older one can still show it.
            ready_[{static_cast<int>(format), unitId}] = ad;
            result.ad = ad;
        }
        if (onLoaded) onLoaded(result);
    });
}

std::shared_ptr<FullScreenAd> SandboxAdNetwork::ReadyAd(AdFormat format,
                                                        const std::string& unitId) const {
    std::lock_guard lock(mutex_);
    auto it = ready_.find({static_cast<int>(format), unitId});
    if (it == ready_.end()) return nullptr;
    // Gives null once the last owner has let go of the ad. CanShow then locks the ad while mutex_
    // is held, so the order is network first, ad second; code holding an ad's lock must not call
    // in here.
    auto ad = it->second.lock();
    return ad && ad->CanShow() ? ad : nullptr;
}

std::shared_ptr<BannerView> SandboxAdNetwork::CreateBanner(const std::string& unitId,
                                                           BannerSize size,
                                                           BannerPosition position) {
    // Of the three networks only Aurora passes this test. Box sizes are judged by it too, not by
    // MediumRectangle.
    if (!Supports(AdFormat::Banner)) return nullptr;
    return std::make_shared<SandboxBanner>(hub_, id_, unitId, size, position, *this);
}

void SandboxAdNetwork::RunOnMainThread(std::function<void()> action) {
    hub_.PostToMain(std::move(action));
}

void SandboxAdNetwork::OpenTestTools() {
    ValidateIntegration();
    for (int f = 0; f < kAdFormatCount; ++f) {
        if (!Supports(static_cast<AdFormat>(f))) continue;
        const FormatBehaviour& b = hub_.config.Format(id_, static_cast<AdFormat>(f));
        Engine::Log::Info(std::string("sandbox ads: ") + Name() + ": " +
                          AdFormatKey(static_cast<AdFormat>(f)) + " fill " +
                          std::to_string(b.fillRate) + ", delay " + std::to_string(b.loadDelay) +
                          " s, show failures " + std::to_string(b.showFailureRate));
    }
}

}  // namespace Services
