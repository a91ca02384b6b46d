#pragma once
// The analytics facade as the game reaches it. Until the analytics service is started there
// is no instance, and every caller treats that as "no analytics" (a guarded gateway logs it).

#include <string>

namespace TrevikAds {

class TrevikAnalytics {
public:
    virtual ~TrevikAnalytics() = default;
    // The live facade, or none.
    static TrevikAnalytics* Instance();
    static void SetInstance(TrevikAnalytics* instance);

    virtual void LogEvent(const std::string& text) = 0;
};

}  // namespace TrevikAds
