#pragma once
// The one-button message. It lives on the scene object "AndroidMessagePopup", which is kept
// across scene loads (the offline notice must outlive the scene that raised it), and is
// destroyed when its answer arrives. Every answer raises OK and lets the popup view show the
// offline notice again.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"
#include "popups/MessageState.h"

namespace TrevikAds {

class AndroidMessage : public Engine::Component {
public:
    static constexpr const char* ObjectName = "AndroidMessagePopup";
    static inline Engine::Event<MessageState> onMessagePopupComplete;

    std::string title, message, ok;

    // The short form's button is "Ok".
    static AndroidMessage* Create(const std::string& title, const std::string& message);
    static AndroidMessage* Create(const std::string& title, const std::string& message,
                                  const std::string& ok);
    void init();
    void OnMessagePopUpCallBack(std::string answer);
};

}  // namespace TrevikAds
