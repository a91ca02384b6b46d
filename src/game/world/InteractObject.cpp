/*
 * Decides whether a use goes through, by checking the switch, then the hands, and only then
 * invoking the action. Each refusal returns early, so the action is reached only when every
 * condition holds.
 */
#include "game/world/InteractObject.h"

#include "game/player/PlayerManager.h"
#include "platform/anim/Animator.h"

namespace Dusklore {

namespace {

// The HUD's notice that the hands are full; false when there is none to show.
bool ShowWarningNotice() {
    Engine::SceneObject* notice = Engine::SceneObject::Find("Warning");
    Engine::Animator* anim = notice ? notice->GetComponent<Engine::Animator>() : nullptr;
    if (!anim) return false;
    anim->Play("Display");
    return true;
}

}  // namespace

void InteractObject::InvokeEvent() {
    if (!interactable) return;
    if (!requiredItem.empty()) {
        PlayerManager* player = PlayerManager::Instance();
        // With no player manager the empty-hands demand passes, as nothing can be held, while a
        // named item is refused.
        if (requiredItem == kEmptyHands) {
            if (player && player->GetItem()) {
                if (ShowWarningNotice()) warning.Invoke();
                return;
            }
        } else {
            if (!player || !player->CheckItem(requiredItem)) return;
            player->RemoveItem();
        }
    }
    action.Invoke();
}

void InteractObject::AddEvent(std::function<void()> a) {
    // The flag limits the authored switch-off to the first call; later calls only swap the runtime
    // callback.
    if (!_clearedPersistentListener) {
        if (action.AuthoredCount() > 0) action.SetAuthoredEnabled(0, false);
        _clearedPersistentListener = true;
    }
    action.RemoveAllListeners();
    action.AddListener(std::move(a));
}

}  // namespace Dusklore
