/*
 * Drives chapter 5 through an opening cutscene, a stretch of play with a changed picture and
 * movement, and a closing cutscene that leads to chapter 6. The picture alternates between the
 * profile pro2 and the player's own filter: events 4 and 6 set the first, events 5 and 7 return to
 * the second.
 */
#include "game/chapters/GameManager5.h"

#include "game/framework/SfxManager.h"
#include "game/menus/Options.h"
#include "platform/render/PostProcessVolume.h"

namespace Dusklore {

void GameManager5::Start() {
    GameManager::Start();
    Player().LockAll();
}

void GameManager5::RunEvent(int index) {
    switch (index) {
        case 0:
            PauseForDialogue(119, 121);
            break;
        case 1:
            PauseForDialogue(122, 127);
            break;
        case 2:
            // The third stop carries a callback that ends the lock taken in Start.
            PauseForDialogue(128, 134, [](GameManager5&) {
                Player().UnlockAll();
                Player().ArrangePlayer();
            });
            break;
        case 3:
            sfxManager->PlaySound("Fall");
            SetHint(1);
            break;
        case 4:
            volume->SetProfile(pro2);
            PlayCutscene("Scene7");
            // Speed and look sensitivity change together with the picture, in the same event.
            Player().SetMovementSpeed(kDistortedSpeed, kDistortedSensitivity);
            break;
        case 5:
        case 7:
            options->UpdateFilter();
            break;
        case 6:
            volume->SetProfile(pro2);
            Player().LockAll();
            break;
        case 8:
            // The running cutscene is stopped before the next one is started by name.
            director->Stop();
            PlayCutscene("Scene8");
            break;
        case 9:
            PauseForDialogue(135, 136);
            break;
        case 10:
            PauseForDialogue(137, 145);
            break;
        case 11:
            SceneLoad("Scene6", 0);
            break;
        default:
            break;
    }
}

}  // namespace Dusklore
