#pragma once
// When a hint becomes current, its text shows for a few seconds at the top of the screen, so
// a player who never asks for the hint still knows what to do next. The text is the one the
// hint panel shows for it (GameHintManager::HintText). A hint set while a cutscene or a
// dialogue has the screen waits for free play; the next story event, a newer hint, or the
// player opening the hint panel take the banner down.
//
// Put it on the HUD, with the banner inside the HUD group so that it hides with the rest of
// the HUD.

#include "platform/core/Runtime.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class HintBanner : public Engine::Component {
public:
    Engine::Ref<Engine::SceneObject> banner;  // what shows and hides
    Engine::Ref<Engine::TextLabel> text;
    float seconds = 5;  // on screen, game seconds

    void Awake() override;
    // The hint events outlive any one runtime, so the banner leaves them as it goes.
    ~HintBanner() override;
    void Update() override;

    bool Showing() const { return banner && banner->ActiveSelf(); }
    // A hint waiting for free play, or on screen now.
    bool Pending() const { return pending_; }

private:
    void Hide();

    int setListener_ = -1;
    int resetListener_ = -1;
    int revealListener_ = -1;
    bool pending_ = false;
    int hintId_ = -1;
    double until_ = 0;  // game time
};

}  // namespace Dusklore
