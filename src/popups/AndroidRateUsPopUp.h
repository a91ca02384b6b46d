#pragma once
// The two-button rate-us popup, on the scene object "AndroidRateUsPopUp" (made for one popup,
// destroyed when its answer arrives, taken along by a scene load). The first button opens
// the store's rating page at `appLink` and raises RATED, the second raises DECLINED.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"
#include "popups/MessageState.h"

namespace TrevikAds {

class AndroidRateUsPopUp : public Engine::Component {
public:
    static constexpr const char* ObjectName = "AndroidRateUsPopUp";
    static inline Engine::Event<MessageState> onRateUSPopupComplete;

    std::string title, message, rate, declined, appLink;

    // The short form's buttons are "Yes" and "No".
    static AndroidRateUsPopUp* Create(const std::string& title, const std::string& message);
    static AndroidRateUsPopUp* Create(const std::string& title, const std::string& message,
                                      const std::string& rate, const std::string& declined);
    void init();
    void OnRatePopUpCallBack(std::string answer);
};

}  // namespace TrevikAds
