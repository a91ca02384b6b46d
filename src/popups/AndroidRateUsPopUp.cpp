/*
 * Fills a new popup component, sends its texts to the bridge, and later turns the answer that
 * comes back into an event before the popup is destroyed.
 */
#include "popups/AndroidRateUsPopUp.h"

#include "popups/BridgeCalls.h"

namespace TrevikAds {

AndroidRateUsPopUp* AndroidRateUsPopUp::Create(const std::string& title,
                                               const std::string& message) {
    return Create(title, message, "Yes", "No");
}

AndroidRateUsPopUp* AndroidRateUsPopUp::Create(const std::string& title, const std::string& message,
                                               const std::string& rate,
                                               const std::string& declined) {
    auto& popup = CreatePopupObject<AndroidRateUsPopUp>(ObjectName, false);
    popup.title = title;
    popup.message = message;
    popup.rate = rate;
    popup.declined = declined;
    // Comes last, since init() sends the four fields as they stand.
    popup.init();
    return &popup;
}

void AndroidRateUsPopUp::init() {
    CallBridge("ShowRatePopup", {title, message, rate, declined});
}

void AndroidRateUsPopUp::OnRatePopUpCallBack(std::string answer) {
    const auto index = AnswerIndex(answer);
    // An answer without an index compares unequal to both 0 and 1, so it raises no event and goes
    // straight to Destroy.
    if (index == 0) {
        CallBridge("OpenAppRatingPage", {appLink});
        onRateUSPopupComplete.Invoke(MessageState::RATED);
    } else if (index == 1) {
        onRateUSPopupComplete.Invoke(MessageState::DECLINED);
    }
    Engine::Runtime::Current().Destroy(&Owner());
}

}  // namespace TrevikAds
