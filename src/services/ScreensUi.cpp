#include "services/ScreensUi.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace Services {

struct ScreensUi::Impl {
    struct Modal {
        ScreenId id = 0;
        ScreenKind kind = ScreenKind::FullScreenAd;
        NetworkId network = NetworkId::Aurora;
        AdFormat format = AdFormat::Interstitial;
        bool grantsReward = false;
        bool privacyOptions = false;
        double openedAt = 0;  // real seconds
        std::function<void(bool)> onClosed;
        std::function<void(ConsentChoice)> onAnswer;
    };
    struct Banner {
        ScreenId id = 0;
        NetworkId network = NetworkId::Aurora;
        AdFormat format = AdFormat::Banner;
        BannerSize size;
        BannerPosition position = BannerPosition::Top;
        bool visible = false;
    };

    Engine::Runtime& runtime;
    const SandboxConfig& config;
    bool headless;
    ScreenId next = 1;
    std::vector<Modal> modals;  // the last one is on top
    std::vector<Banner> banners;

    Impl(Engine::Runtime& r, const SandboxConfig& c, bool h) : runtime(r), config(c), headless(h) {}

    double Now() const { return runtime.TimeData().realTime; }
    float Width() const { return static_cast<float>(runtime.Services().ScreenWidth()); }
    float Height() const { return static_cast<float>(runtime.Services().ScreenHeight()); }

    bool IsRewarded(const Modal& m) const {
        return m.format == AdFormat::Rewarded || m.format == AdFormat::RewardedInterstitial;
    }
    double CountdownLeft(const Modal& m) const {
        if (!IsRewarded(m)) return 0;
        return std::max(0.0, config.rewardCountdown - (Now() - m.openedAt));
    }

    static std::string Title(ScreenKind kind, NetworkId network, AdFormat format) {
        if (kind == ScreenKind::ConsentForm)
            return std::string("Sandbox consent form - ") + NetworkName(network);
        return std::string("Sandbox ad - ") + NetworkName(network) + " - " + AdFormatKey(format);
    }

    ScreenInfo InfoOf(const Modal& m) const {
        ScreenInfo info;
        info.kind = m.kind;
        info.network = m.network;
        info.format = m.format;
        info.title = Title(m.kind, m.network, m.format);
        const float w = Width(), h = Height();
        if (m.kind == ScreenKind::FullScreenAd) {
            const float s = std::max(48.0f, h * 0.08f);
            info.buttons.push_back({"Close", {w - s * 1.5f, h - s * 1.5f, s, s}, true});
        } else {
            const float bw = std::min(w * 0.3f, 320.0f), bh = std::max(44.0f, h * 0.08f);
            const float y = h * 0.25f;
            info.buttons.push_back({"Consent", {w * 0.5f - bw - 10, y, bw, bh}, true});
            info.buttons.push_back({"Decline", {w * 0.5f + 10, y, bw, bh}, true});
            info.buttons.push_back({"Dismiss", {w * 0.5f - bw * 0.5f, y - bh - 16, bw, bh}, true});
        }
        return info;
    }

    ScreenInfo InfoOf(const Banner& b) const {
        ScreenInfo info;
        info.kind = b.format == AdFormat::MediumRectangle ? ScreenKind::MediumRectangle
                                                          : ScreenKind::Banner;
        info.network = b.network;
        info.format = b.format;
        info.title = Title(info.kind, b.network, b.format);
        return info;
    }

    // Closes the top modal with a button's meaning. Main thread.
    bool Answer(const std::string& button) {
        if (modals.empty()) return false;
        Modal m = modals.back();
        if (m.kind == ScreenKind::FullScreenAd) {
            if (button != "Close") return false;
            const bool earned = m.grantsReward && CountdownLeft(m) <= 0;
            modals.pop_back();
            if (m.onClosed) m.onClosed(earned);
            return true;
        }
        ConsentChoice choice;
        if (button == "Consent")
            choice = ConsentChoice::Consented;
        else if (button == "Decline")
            choice = ConsentChoice::Declined;
        else if (button == "Dismiss")
            choice = ConsentChoice::None;
        else
            return false;
        modals.pop_back();
        if (m.onAnswer) m.onAnswer(choice);
        return true;
    }

    // Headless there is nobody to press: each screen answers as the configuration says.
    void AnswerByItself() {
        if (!headless || modals.empty()) return;
        const Modal& m = modals.back();
        const double up = Now() - m.openedAt;
        if (m.kind == ScreenKind::FullScreenAd) {
            double wait = config.headlessShowSeconds;
            if (IsRewarded(m) && m.grantsReward) wait = std::max(wait, config.rewardCountdown);
            if (up >= wait) Answer("Close");
        } else if (up >= config.consent.headlessAnswerDelay) {
            const std::string& a = config.consent.headlessAnswer;
            Answer(a == "consent" ? "Consent" : a == "decline" ? "Decline" : "Dismiss");
        }
    }
};

ScreensUi::ScreensUi(Engine::Runtime& runtime, const SandboxConfig& config, bool headless)
    : impl_(std::make_unique<Impl>(runtime, config, headless)) {}

ScreensUi::~ScreensUi() = default;

ScreenInfo ScreensUi::Current() const {
    if (impl_->modals.empty()) return {};
    return impl_->InfoOf(impl_->modals.back());
}

std::vector<ScreenInfo> ScreensUi::Banners() const {
    std::vector<ScreenInfo> out;
    for (const auto& b : impl_->banners)
        if (b.visible) out.push_back(impl_->InfoOf(b));
    return out;
}

bool ScreensUi::Press(const std::string& buttonName) {
    // A rewarded ad may be closed early, as a player can: it then earns nothing.
    return impl_->Answer(buttonName);
}

ScreensUi::ScreenId ScreensUi::OpenFullScreen(NetworkId network, AdFormat format, bool grantsReward,
                                              std::function<void(bool)> onClosed) {
    Impl::Modal m;
    m.id = impl_->next++;
    m.kind = ScreenKind::FullScreenAd;
    m.network = network;
    m.format = format;
    m.grantsReward = grantsReward;
    m.openedAt = impl_->Now();
    m.onClosed = std::move(onClosed);
    impl_->modals.push_back(std::move(m));
    return impl_->modals.back().id;
}

void ScreensUi::Remove(ScreenId id) {
    auto& v = impl_->modals;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& m) { return m.id == id; }),
            v.end());
    auto& b = impl_->banners;
    b.erase(std::remove_if(b.begin(), b.end(), [id](const auto& x) { return x.id == id; }),
            b.end());
}

ScreensUi::ScreenId ScreensUi::AddBanner(NetworkId network, AdFormat format, BannerSize size,
                                         BannerPosition position) {
    Impl::Banner b;
    b.id = impl_->next++;
    b.network = network;
    b.format = format;
    b.size = size;
    b.position = position;
    impl_->banners.push_back(b);
    return b.id;
}

void ScreensUi::SetBannerVisible(ScreenId id, bool visible) {
    for (auto& b : impl_->banners)
        if (b.id == id) b.visible = visible;
}

ScreensUi::ScreenId ScreensUi::OpenConsentForm(bool privacyOptions,
                                               std::function<void(ConsentChoice)> onAnswer) {
    Impl::Modal m;
    m.id = impl_->next++;
    m.kind = ScreenKind::ConsentForm;
    m.privacyOptions = privacyOptions;
    m.openedAt = impl_->Now();
    m.onAnswer = std::move(onAnswer);
    impl_->modals.push_back(std::move(m));
    return impl_->modals.back().id;
}

void ScreensUi::Update() {
    impl_->AnswerByItself();
}

}  // namespace Services
