/*
 * Asks a two-button question through the bridge and turns the reply into an event. Create makes
 * the object, stores the texts and has init send them; the reply arrives later in
 * OnDialogPopUpCallBack, which ends the object's life.
 */
#include "popups/AndroidDialog.h"

#include "popups/BridgeCalls.h"

namespace TrevikAds {

AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message) {
    return Create(title, message, "Yes", "No");
}

// Leaves urlString empty. The caller can set it on the returned dialog, since it is read only when
// the answer arrives.
AndroidDialog* AndroidDialog::Create(const std::string& title, const std::string& message,
                                     const std::string& yes, const std::string& no) {
    auto& dialog = CreatePopupObject<AndroidDialog>(ObjectName, false);
    dialog.title = title;
    dialog.message = message;
    dialog.yes = yes;
    dialog.no = no;
    dialog.init();
    return &dialog;
}

void AndroidDialog::init() {
    CallBridge("ShowDialogPopup", {title, message, yes, no});
}

void AndroidDialog::OnDialogPopUpCallBack(std::string answer) {
    const auto index = AnswerIndex(answer);
    if (index == 0) {
        // A dialog without a link (the update notice) has nothing to open.
        if (!urlString.empty()) CallBridge("OpenWebPage", {urlString});
        onDialogPopupComplete.Invoke(MessageState::YES);
    } else if (index == 1) {
        onDialogPopupComplete.Invoke(MessageState::NO);
    }
    // Runs for an unknown index too, which closes the dialog without raising an event.
    Engine::Runtime::Current().Destroy(&Owner());
}

}  // namespace TrevikAds
