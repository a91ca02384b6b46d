/*
 * Drives chapter 3 through two cutscenes separated by free play. Stops inside a cutscene use
 * PauseForDialogue, or Pause with Talk where the callback must end the cutscene, and the last
 * event passes to the shared closet ending.
 */
#include "game/chapters/GameManager3.h"

#include "game/world/InteractObject.h"

namespace Dusklore {

void GameManager3::RunEvent(int index) {
    switch (index) {
        case 0:
            cat->interactable = false;
            Player().LockAll();
            // The cutscene set on the player in the scene, not a named one.
            director->Play();
            break;
        case 1:
            PauseForDialogue(87, 91);
            break;
        case 2:
            PauseForDialogue(92, 95);
            break;
        case 3:
            director->Pause();
            Talk(96, 103, [](GameManager3& c) {
                // Stopped rather than resumed, since the cutscene is over at this point; the
                // player is then freed and placed, and the closet appears.
                c.director->Stop();
                Player().UnlockAll();
                Player().ArrangePlayer();
                c.closet->SetActive(true);
                c.trigger->SetActive(true);
                c.SetHint(1);
            });
            break;
        case 4:
            Player().LockAll();
            PlayCutscene("Scene5");
            break;
        case 5:
            PauseForDialogue(104, 110, [](GameManager3& c) {
                Player().UnlockAll();
                c.SetHint(1);
            });
            break;
        case 6:
            StartRoutine(StepIntoCloset(
                black, [music = music] { DestroyObject(music.Get()); }, "Scene4"));
            break;
        default:
            break;
    }
}

}  // namespace Dusklore
