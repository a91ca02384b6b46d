/*
 * Shows a newly set hint once and takes it down by time or by event. Listeners on the hint
 * manager's static events record the hint or drop it, hiding the banner either way; Update does
 * the showing, as it must wait until free play has the screen and the hint panel is closed.
 */
#include "game/player/HintBanner.h"

#include "game/player/FreePlay.h"
#include "game/player/GameHints.h"

namespace Dusklore {

namespace {

bool PanelShown() {
    GameHintManager* hints = GameHintManager::Instance();
    return hints && hints->HintContainer && hints->HintContainer->Owner().ActiveSelf();
}

}  // namespace

void HintBanner::Awake() {
    Hide();
    // SetHint raises hintReset before hintSet, so pending_ is cleared first and then set; the
    // other way round the new hint would be lost.
    setListener_ = GameHintManager::hintSet.AddListener([this](int id, const std::string&) {
        Hide();
        hintId_ = id;
        pending_ = true;
    });
    // The panel takes the banner's place in the same moment, never a frame later, so the
    // hint never shows twice at once, nor blinks out between the two.
    const auto done = [this] {
        Hide();
        pending_ = false;
    };
    resetListener_ = GameHintManager::hintReset.AddListener(done);
    revealListener_ = GameHintManager::hintRevealed.AddListener(done);
}

HintBanner::~HintBanner() {
    GameHintManager::hintSet.RemoveListener(setListener_);
    GameHintManager::hintReset.RemoveListener(resetListener_);
    GameHintManager::hintRevealed.RemoveListener(revealListener_);
}

void HintBanner::Update() {
    if (!pending_) return;
    if (!Showing()) {
        if (!InFreePlay() || PanelShown()) return;
        GameHintManager* hints = GameHintManager::Instance();
        const std::string shown = hints ? hints->HintText(hintId_) : "";
        if (shown.empty()) {
            pending_ = false;
            return;
        }
        hints->ShowHintText(*text, hintId_);
        banner->SetActive(true);
        // Shown at game time 100 with 5 seconds, the banner goes at the first update at or after
        // 105.
        until_ = Engine::Time::GameTime() + seconds;
        return;
    }
    if (Engine::Time::GameTime() >= until_ || PanelShown()) {
        Hide();
        pending_ = false;
    }
}

void HintBanner::Hide() {
    if (banner) banner->SetActive(false);
}

}  // namespace Dusklore
