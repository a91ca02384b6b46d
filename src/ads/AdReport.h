#pragma once
// What became of each ad, for whoever watches the framework: the autoplay prints these as
// `ad KIND NETWORK RESULT` records, tests assert on them. Main thread only; the adapters
// report after they have brought a network's callback there.
//
//   kind:    "banner", "native", "inter", "rewarded", "appopen"
//   network: "ADMOB", "MAX", "IS", or "-" when no network was involved
//   result:  "requested", "shown", "closed", "rewarded", "failed", "skipped"
//            (a skip names its rule: "skipped:disabled", "skipped:first_ad_miss",
//             "skipped:50_percent")

#include <string>

#include "platform/core/Event.h"

namespace TrevikAds {

inline Engine::Event<const std::string&, const std::string&, const std::string&> adOutcome;

inline void ReportAd(const std::string& kind, const std::string& network,
                     const std::string& result) {
    adOutcome.Invoke(kind, network, result);
}

// Sends an ad event to the analytics facade; without one, only the debug log hears of it.
void LogAdEvent(const std::string& name);

// A full-screen ad took the screen: the game stands still under it. The orchestrator's
// LoadAd, which every adapter calls when the ad closes or fails, sets the time scale back.
void PauseUnderFullScreenAd();

}  // namespace TrevikAds
