/*
 * Sends ad events to analytics when an instance exists, otherwise to the log, and stops game time
 * under a full-screen ad.
 */
#include "ads/AdReport.h"

#include "analytics/TrevikAnalytics.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace TrevikAds {

void LogAdEvent(const std::string& name) {
    if (TrevikAnalytics* analytics = TrevikAnalytics::Instance()) {
        analytics->LogEvent(name);
    } else {
        Engine::Log::Info("No Analytics " + name);
    }
}

void PauseUnderFullScreenAd() {
    Engine::Time::SetTimeScale(0);
}

}  // namespace TrevikAds
