/*
 * Decides when the player sees the rating question and the offline notice, and listens for how
 * popups end. Start() runs a routine that asks for a rating, and Update() checks reachability
 * every frame. Popups open through the Native wrappers, and their outcomes come back through
 * static events that OnEnable() joins and StopListening() leaves. The static flag internet is
 * lowered when the notice goes up, and Update() opens no other until it is true again.
 */
#include "popups/PopupView.h"

#include "platform/core/AppServices.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "popups/AndroidDialog.h"
#include "popups/AndroidMessage.h"
#include "popups/AndroidRateUsPopUp.h"
#include "popups/NativePopups.h"
#include "services/PopupBridge.h"

namespace TrevikAds {

// Prefers the view recorded by Awake() and otherwise searches the current runtime. Callers must
// expect null, as when there is no runtime.
PopupView* PopupView::Instance() {
    if (PopupView* view = _Instance.Get()) return view;
    if (!Engine::Runtime::HasCurrent()) return nullptr;
    return Engine::Runtime::Current().FindObjectOfType<PopupView>();
}

void PopupView::OnRuntimeInitialized(Engine::Runtime&) {
    internet = true;
}

void PopupView::Awake() {
    if (!_Instance) _Instance = this;
}

void PopupView::OnEnable() {
    // Each lambda holds a bare this, so the ids are kept to take the listeners off before the view
    // is gone.
    rateListener_ = AndroidRateUsPopUp::onRateUSPopupComplete.AddListener(
        [this](MessageState s) { OnRatePopUpComplete(s); });
    messageListener_ = AndroidMessage::onMessagePopupComplete.AddListener(
        [this](MessageState s) { OnMessagePopUpComplete(s); });
    dialogListener_ = AndroidDialog::onDialogPopupComplete.AddListener(
        [this](MessageState s) { OnDialogPopUpComplete(s); });
}

void PopupView::OnDisable() {
    StopListening();
}

PopupView::~PopupView() {
    StopListening();
}

void PopupView::StopListening() {
    if (rateListener_ >= 0) AndroidRateUsPopUp::onRateUSPopupComplete.RemoveListener(rateListener_);
    if (messageListener_ >= 0)
        AndroidMessage::onMessagePopupComplete.RemoveListener(messageListener_);
    if (dialogListener_ >= 0) AndroidDialog::onDialogPopupComplete.RemoveListener(dialogListener_);
    // -1 marks no subscription, so the destructor running after OnDisable() finds nothing left to
    // remove.
    rateListener_ = messageListener_ = dialogListener_ = -1;
}

void PopupView::Start() {
    StartRoutine(Starting());
}

Engine::Routine PopupView::Starting() {
    // A missing setting reads as 0: that start stores 1 and ends the routine, and the next one
    // reads 1 and goes on to the wait.
    if (Engine::Settings::GetInt("RateFirstTime", 0) == 0) {
        Engine::Settings::SetInt("RateFirstTime", 1);
        co_return;
    }
    co_await Engine::WaitSeconds(3);
    OnRatePopUp();
}

void PopupView::Update() {
    const bool offline = Engine::Application::Services().InternetReachability() ==
                         Engine::Reachability::NotReachable;
    // Being offline for 100 frames without an answer opens one notice: the first frame lowers
    // internet, and the other 99 fail this test.
    if (offline && internet) {
        OnMessagePopUp();
        internet = false;
    }
}

// NativeRateUS opens an AndroidDialog, so the answer comes through the dialog's event and not to
// OnRatePopUpComplete().
void PopupView::OnRatePopUp() {
    NativeRateUS rate(
        "Help Us Improve",
        "Thank you for using our app! Your feedback is incredibly valuable to us as it helps us "
        "improve and provide you with a better experience. We value your opinion and would love "
        "to hear your feedback!If you have a moment, we would greatly appreciate it if you could "
        "rate our app and share your thoughts. Your voice will help us grow and continue to "
        "deliver a product that you love. Thank you again for your support!",
        "Rate Now", "Later");
    rate.SetUrlString(Services::StorePage(Engine::Application::Services().Identifier()));
    rate.init();
}

void PopupView::OnMessagePopUp() {
    // Constructing the temporary already opens the popup, so no object needs to be kept.
    NativeMessage("Not Connected To The Internet!",
                  "To Play The Game You Have To Connect To A Network");
}

void PopupView::OnMessagePopUp(const std::string& title, const std::string& message) {
    NativeMessage(title, message, "Ok");
}

void PopupView::OnUpdatePopUp() {
    NativeDialog update(
        "New Update Available",
        "We've made some exciting improvements to our app and would love for you to experience "
        "them! By updating to the latest version, you'll enjoy new features, bug fixes, and "
        "overall enhanced performance.So, don't wait any longer, Click the 'Update Now' button "
        "to take advantage of all the new features and improvements. Thank you for your support!",
        "Update Now", "Later");
    update.init();
}

void PopupView::OnRatePopUpComplete(MessageState state) {
    if (state == MessageState::RATED) Engine::Log::Info("Rate Button pressed");
    if (state == MessageState::DECLINED) Engine::Log::Info("Declined Button pressed");
}

void PopupView::OnMessagePopUpComplete(MessageState) {
    Engine::Log::Info("Ok button Clicked");
}

void PopupView::OnDialogPopUpComplete(MessageState) {}

}  // namespace TrevikAds
