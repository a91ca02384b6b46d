/*
 * Drives chapter 4, from the talk with the father to the grab that ends it. The dialogue callback
 * makes the spell usable, the spell's reader raises the next event through SpellHandover, and the
 * Grab routine times the ending and loads chapter 5.
 */
#include "game/chapters/GameManager4.h"

#include "game/framework/SfxManager.h"
#include "game/world/InteractObject.h"
#include "platform/anim/Animator.h"

namespace Dusklore {

void GameManager4::Awake() {
    ChapterScript::Awake();
    // Makes this script the one that the spell reader reaches; the base Awake has run by then.
    SpellHandover::SetInstance(this);
}

void GameManager4::Start() {
    GameManager::Start();
    Player().ArrangePlayer();
    SetHint(0);
}

void GameManager4::RunEvent(int index) {
    switch (index) {
        case 0:
            dad->interactable = false;
            Player().LockMovement();
            arrAnim->Play("HandPos");
            Talk(111, 117, [](GameManager4& c) {
                c.spell->interactable = true;
                Player().UnlockAll();
                c.SetHint(1);
            });
            break;
        case 1:
            sfxManager->PlaySound("HandNoise");
            Player().ArrangePlayer();
            Player().LockMovement();
            handAnim->Owner().SetActive(true);
            break;
        case 2:
            StartRoutine(Grab());
            break;
        default:
            break;
    }
}

// The waits add up from the start: the cutscene at 0.5 seconds, the grab at 0.6, its sound at 0.9,
// black and silence at 1.3, and the load requested at 4.3. Changing one wait shifts all that
// follows.
Engine::Routine GameManager4::Grab() {
    Player().LockAll();
    co_await Engine::WaitSeconds(0.5f);
    PlayCutscene("Scene4 1");
    co_await Engine::WaitSeconds(0.1f);
    handAnim->Play("Grab");
    co_await Engine::WaitSeconds(0.3f);
    sfxManager->PlaySound("Hand");
    co_await Engine::WaitSeconds(0.4f);
    black->SetActive(true);
    music->SetActive(false);
    co_await Engine::WaitSeconds(3);
    SceneLoad("Scene5", 0);
}

}  // namespace Dusklore
