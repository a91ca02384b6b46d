#pragma once
// The popups a player meets without asking: the rating question 3 seconds after the view
// starts (never at the very first start on a device, which only remembers that it happened,
// in "RateFirstTime"), and the offline notice whenever the device has no internet. The notice
// is shown once at a time; its answer ("Try Again") lets it come back on the next frame for as
// long as the device stays offline. The update notice is there for a build that needs it.
//
// It sits on the ads root, which lives for the whole run, so one run is one start.

#include <string>

#include "platform/core/Runtime.h"
#include "popups/MessageState.h"

namespace TrevikAds {

class PopupView : public Engine::Component {
public:
    // Whether the offline notice may be shown; true at the start of a run.
    static inline bool internet = true;

    static PopupView* Instance();

    void OnRatePopUp();
    // The offline notice ("Try Again").
    void OnMessagePopUp();
    // A message with the button "Ok".
    void OnMessagePopUp(const std::string& title, const std::string& message);
    void OnUpdatePopUp();

    void OnRatePopUpComplete(MessageState state);
    void OnMessagePopUpComplete(MessageState state);
    void OnDialogPopUpComplete(MessageState state);

    // A new run starts with the offline notice allowed again.
    static void OnRuntimeInitialized(Engine::Runtime& runtime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // A view that goes with its runtime is destroyed without being disabled first: the
    // popups' events outlive it, so it must not stay among their listeners.
    ~PopupView() override;
    void Start() override;
    void Update() override;

private:
    Engine::Routine Starting();
    void StopListening();

    static inline Engine::Ref<PopupView> _Instance;
    int rateListener_ = -1, messageListener_ = -1, dialogListener_ = -1;
};

}  // namespace TrevikAds
