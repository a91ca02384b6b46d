#pragma once
// The sandbox screens as the sandbox services drive them (main thread only). Internal to
// src/services; callers see SandboxScreens.

#include <functional>
#include <memory>

#include "platform/core/RawEvent.h"
#include "services/Consent.h"
#include "services/SandboxConfig.h"
#include "services/SandboxScreens.h"

namespace Engine {
class Runtime;
}

namespace Services {

class ScreensUi final : public SandboxScreens {
public:
    ScreensUi(Engine::Runtime& runtime, const SandboxConfig& config, bool headless);
    ~ScreensUi() override;

    ScreenInfo Current() const override;
    std::vector<ScreenInfo> Banners() const override;
    bool Press(const std::string& buttonName) override;
    void SetWords(ScreenWords words) override;

    // A full-screen ad goes up; `onClosed(earned)` runs when it is closed (earned: a
    // rewarded ad closed after its countdown, and the network grants the reward).
    using ScreenId = int;
    ScreenId OpenFullScreen(NetworkId network, AdFormat format, bool grantsReward,
                            std::function<void(bool earned)> onClosed);
    // Takes a screen down without an answer (its ad was destroyed).
    void Remove(ScreenId id);
    ScreenId AddBanner(NetworkId network, AdFormat format, BannerSize size,
                       BannerPosition position);
    void SetBannerVisible(ScreenId id, bool visible);
    // The consent form; `onAnswer` gets Consented, Declined, or None when dismissed.
    ScreenId OpenConsentForm(bool privacyOptions, std::function<void(ConsentChoice)> onAnswer);

    // Keys and gamepad buttons of the frame, for the screen on top.
    void OnRawEvent(const Engine::RawEvent& event);
    // Each frame, after the game's UI work: input, countdowns, headless answers, drawing.
    void Update();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Services
