/*
 * Holds a popup's texts and passes them to the Android components that show it. The dialog and the
 * rating question wait for init(), while a message opens as soon as it is constructed with texts.
 * Both two-button kinds end in an AndroidDialog and differ in their default buttons.
 */
#include "popups/NativePopups.h"

#include "popups/AndroidDialog.h"
#include "popups/AndroidMessage.h"

namespace TrevikAds {

NativeDialog::NativeDialog(std::string t, std::string m)
    : NativeDialog(std::move(t), std::move(m), "Yes", "No") {}

NativeDialog::NativeDialog(std::string t, std::string m, std::string yes, std::string no)
    : title(std::move(t)),
      message(std::move(m)),
      yesButton(std::move(yes)),
      noButton(std::move(no)) {}

void NativeDialog::init() {
    AndroidDialog* dialog = AndroidDialog::Create(title, message, yesButton, noButton);
    // Create takes no link, so the dialog gets it afterwards; a link set on the wrapper after
    // init() does not reach the dialog.
    dialog->urlString = urlString;
}

NativeMessage::NativeMessage(const std::string& title, const std::string& message) {
    init(title, message, "Try Again");
}

NativeMessage::NativeMessage(const std::string& title, const std::string& message,
                             const std::string& ok) {
    init(title, message, ok);
}

void NativeMessage::init(const std::string& title, const std::string& message,
                         const std::string& ok) {
    AndroidMessage::Create(title, message, ok);
}

NativeRateUS::NativeRateUS(std::string t, std::string m)
    : NativeRateUS(std::move(t), std::move(m), "Rate", "Later") {}

NativeRateUS::NativeRateUS(std::string t, std::string m, std::string yes, std::string no)
    : title(std::move(t)),
      message(std::move(m)),
      yesButton(std::move(yes)),
      noButton(std::move(no)) {}

void NativeRateUS::init() {
    AndroidDialog* dialog = AndroidDialog::Create(title, message, yesButton, noButton);
    dialog->urlString = appLink;
}

}  // namespace TrevikAds
