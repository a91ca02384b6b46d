#pragma once
// The two-button dialog. It lives on the scene object "AndroidDialogPopup", made for one
// dialog and destroyed when its answer arrives; a scene load takes the object along, and an
// answer that comes later reaches nobody. The first button opens `urlString` (when one is
// set) and raises YES, the second raises NO.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"
#include "popups/MessageState.h"

namespace TrevikAds {

class AndroidDialog : public Engine::Component {
public:
    static constexpr const char* ObjectName = "AndroidDialogPopup";
    static inline Engine::Event<MessageState> onDialogPopupComplete;

    std::string title, message, yes, no, urlString;

    // The short form's buttons are "Yes" and "No".
    static AndroidDialog* Create(const std::string& title, const std::string& message);
    static AndroidDialog* Create(const std::string& title, const std::string& message,
                                 const std::string& yes, const std::string& no);
    // Shows the dialog again with its stored texts.
    void init();
    // The bridge's answer: the pressed button's index as text.
    void OnDialogPopUpCallBack(std::string answer);
};

}  // namespace TrevikAds
