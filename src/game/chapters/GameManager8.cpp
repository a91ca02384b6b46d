/*
 * Drives a chapter whose main cutscene alternates between dialogue stops and stretches where the
 * player walks. Gap() opens such a stretch and leaves the director paused, so a later event, 9 or
 * 12, has to lock him and resume it. The last stop ends the cutscene for good and makes the closet
 * usable.
 */
#include "game/chapters/GameManager8.h"

#include "game/world/InteractObject.h"
#include "platform/anim/Animator.h"

namespace Dusklore {

void GameManager8::Start() {
    GameManager::Start();
    Player().ArrangePlayer();
}

// Nothing in here resumes the director. The trigger shown is the way on: trigger2 leads to event
// 9, trigger3 to event 12.
void GameManager8::Gap(Engine::SceneObject& trigger, int hint) {
    // Paused, not stopped: the cutscene goes on from this very moment.
    director->Pause();
    trigger.SetActive(true);
    Player().UnlockAll();
    Player().ArrangePlayer();
    SetHint(hint);
}

void GameManager8::RunEvent(int index) {
    switch (index) {
        case 0:
            Player().LockMovement();
            doll->interactable = false;
            Talk(165, 169, [](GameManager8& c) {
                c.door->interactable = true;
                Player().UnlockAll();
                c.SetHint(1);
            });
            break;
        case 1:
            Player().LockAll();
            PlayCutscene("Scene12");
            break;
        case 2:
            // The doll's whole object goes, not just its component. Event 0 still uses `doll`, so
            // it has to come before this.
            DestroyObject(&doll->Owner());
            PauseForDialogue(170, 171);
            break;
        case 3:
            PauseForDialogue(172, 173);
            break;
        case 4:
            PauseForDialogue(174, 175);
            break;
        case 5:
            PauseForDialogue(176, 179);
            break;
        case 6:
            PauseForDialogue(180, 183);
            break;
        case 7:
            PauseForDialogue(184, 184);
            break;
        case 8:
            Gap(*trigger2, 2);
            break;
        case 9:
            director->Resume();
            Player().LockAll();
            director->Resume();
            PlayForceTimerAdAtTimelineEnd = false;
            break;
        case 10:
            PauseForDialogue(185, 185);
            break;
        case 11:
            // The door is put in its open state before Gap() frees the player, who needs to pass.
            doorAnim->Play("StayOpen");
            Gap(*trigger3, 3);
            break;
        case 12:
            director->Resume();
            Player().LockAll();
            PlayForceTimerAdAtTimelineEnd = true;
            break;
        case 13:
            doll2->SetActive(true);
            PauseForDialogue(186, 188);
            break;
        case 14:
            director->Pause();
            Talk(189, 189, [](GameManager8& c) {
                c.director->Stop();
                Player().UnlockAll();
                Player().ArrangePlayer();
                c.closet->interactable = true;
                DestroyObject(c.doll2.Get());
                c.doll3->SetActive(true);
                c.SetHint(4);
            });
            break;
        case 15:
            SceneLoad("Scene9", 0);
            break;
        default:
            break;
    }
}

}  // namespace Dusklore
