/*
 * Ties the popup classes to the names by which the engine's registry knows them, one chain per
 * component type. The compiler does not check these strings against the C++ names, so a renamed
 * member still compiles while its registered name stays the old one. A start hook for the popup
 * view is added after the types.
 */
#include "popups/PopupTypes.h"

#include "popups/AndroidDialog.h"
#include "popups/AndroidMessage.h"
#include "popups/AndroidRateUsPopUp.h"
#include "popups/PopupView.h"
#include "popups/PreemptANRs.h"

namespace TrevikAds {

void RegisterPopupTypes(Engine::Registry& r) {
    r.Component<AndroidDialog>("AndroidDialog")
        .Field("title", &AndroidDialog::title)
        .Field("message", &AndroidDialog::message)
        .Field("yes", &AndroidDialog::yes)
        .Field("no", &AndroidDialog::no)
        .Field("urlString", &AndroidDialog::urlString)
        .Method("init", &AndroidDialog::init)
        .Method("OnDialogPopUpCallBack", &AndroidDialog::OnDialogPopUpCallBack);
    r.Component<AndroidMessage>("AndroidMessage")
        .Field("title", &AndroidMessage::title)
        .Field("message", &AndroidMessage::message)
        .Field("ok", &AndroidMessage::ok)
        .Method("init", &AndroidMessage::init)
        .Method("OnMessagePopUpCallBack", &AndroidMessage::OnMessagePopUpCallBack);
    r.Component<AndroidRateUsPopUp>("AndroidRateUsPopUp")
        .Field("title", &AndroidRateUsPopUp::title)
        .Field("message", &AndroidRateUsPopUp::message)
        .Field("rate", &AndroidRateUsPopUp::rate)
        .Field("declined", &AndroidRateUsPopUp::declined)
        .Field("appLink", &AndroidRateUsPopUp::appLink)
        .Method("init", &AndroidRateUsPopUp::init)
        .Method("OnRatePopUpCallBack", &AndroidRateUsPopUp::OnRatePopUpCallBack);
    r.Component<PopupView>("PopupView")
        .Method("OnRatePopUp", &PopupView::OnRatePopUp)
        .Method("OnUpdatePopUp", &PopupView::OnUpdatePopUp);
    r.Component<PreemptANRs>("PreemptANRs")
        .Method("OnTestButtonClicked", &PreemptANRs::OnTestButtonClicked);
    // The hook is a static function, so it needs no view to exist. It sets PopupView::internet
    // back to true, since a static would otherwise keep its value from an earlier run in the same
    // process.
    Engine::Runtime::AddStartHook("PopupView", &PopupView::OnRuntimeInitialized);
}

}  // namespace TrevikAds
