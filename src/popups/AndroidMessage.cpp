/*
 * Shows a one-button notice through the bridge. Create stores the texts before init sends them,
 * and the reply raises OK and destroys the popup's object.
 */
#include "popups/AndroidMessage.h"

#include "popups/BridgeCalls.h"
#include "popups/PopupView.h"

namespace TrevikAds {

AndroidMessage* AndroidMessage::Create(const std::string& title, const std::string& message) {
    return Create(title, message, "Ok");
}

AndroidMessage* AndroidMessage::Create(const std::string& title, const std::string& message,
                                       const std::string& ok) {
    auto& popup = CreatePopupObject<AndroidMessage>(ObjectName, true);
    popup.title = title;
    popup.message = message;
    popup.ok = ok;
    popup.init();
    return &popup;
}

void AndroidMessage::init() {
    CallBridge("ShowMessagePopup", {title, message, ok});
}

// The reply's text is ignored, as one button leaves nothing to tell apart. Listeners run before
// PopupView::internet becomes true.
void AndroidMessage::OnMessagePopUpCallBack(std::string) {
    onMessagePopupComplete.Invoke(MessageState::OK);
    Engine::Runtime::Current().Destroy(&Owner());
    PopupView::internet = true;
}

}  // namespace TrevikAds
