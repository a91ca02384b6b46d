#pragma once
// Gathers the player's privacy consent for advertising before any ad network starts, through
// the consent library that comes with the Google Mobile Ads network. The game stands still
// (time scale 0) from the start of a pass until its end; the end resumes it and, if the
// library then allows ads to be requested, has the orchestrator initialise the three networks.
// A pass runs about 1 s into every start, and again whenever the player opens the privacy
// options (ShowPolicy). An error (offline, a form that could not be shown) ends the pass at
// once; it is not shown to the player, and stored consent may still allow ads.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Runtime.h"

namespace TrevikAds {

class GDPRManager : public Engine::Component {
public:
    using Completion = std::function<void(std::optional<std::string> errorMessage)>;

    static GDPRManager* Instance();
    void Awake() override;

    void ShowGDPR();
    void ShowPolicy();
    bool CanRequestAds() const;
    void GatherConsent(Completion onComplete);
    void ShowPrivacyOptionsForm(Completion onComplete);
    void OnCompleteFunction(std::optional<std::string> errorMessage);
    void ResetConsentInformation();
    // A pass is under way: the game stands still until it ends.
    bool Asking() const { return asking_; }

private:
    bool asking_ = false;
    static inline Engine::Ref<GDPRManager> instance_;
};

}  // namespace TrevikAds
