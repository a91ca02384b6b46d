#include "game/dialogue/Talker.h"

#include <algorithm>

#include "game/dialogue/DialogueSystem.h"

namespace Dusklore {

void Talker::LateUpdate() {
    // The figure's own animator may come with the scene's instance, after this component.
    if (!animator) animator = GetComponent<Engine::Animator>();
    if (!animator || !animator->HasLayer(layer)) return;
    // Once talking, the figure finishes the line even if the chapter moves it meanwhile.
    const bool speaking = !speaker.empty() && DialogueSystem::CurrentSpeaker() == speaker;
    const bool talk = speaking && (talking_ || AtRest());
    if (talk == talking_) return;
    talking_ = talk;
    animator->SetLayerWeight(layer, talk ? 1.0f : 0.0f);
}

void Talker::OnDisable() {
    if (talking_ && animator) animator->SetLayerWeight(layer, 0);
    talking_ = false;
}

bool Talker::AtRest() const {
    if (restStates.empty()) return true;
    const std::string state = animator->CurrentState();
    return std::find(restStates.begin(), restStates.end(), state) != restStates.end();
}

}  // namespace Dusklore
