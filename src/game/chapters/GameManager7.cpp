/*
 * Leads the player along a chain of usable objects, each step switching on the next. Door and
 * cover are switched off once used, which keeps the order door, cover, cutscene, closet, with
 * hints 1 to 3 moving along.
 */
#include "game/chapters/GameManager7.h"

#include "game/world/InteractObject.h"

namespace Dusklore {

void GameManager7::Start() {
    GameManager::Start();
    Player().AddItem("Spell");
}

void GameManager7::RunEvent(int index) {
    switch (index) {
        case 0:
            Player().LockMovement();
            Talk(164, 164, [](GameManager7& c) {
                c.door->interactable = true;
                Player().UnlockAll();
                c.SetHint(1);
            });
            break;
        case 1:
            spell->SetActive(true);
            door->interactable = false;
            cover->interactable = true;
            SetHint(2);
            break;
        case 2:
            cover->interactable = false;
            Player().LockAll();
            PlayCutscene("Scene11");
            break;
        case 3:
            closet->interactable = true;
            HandBack(3);
            break;
        case 4:
            // The callback owns a copy of the reference, so it does not reach through the chapter
            // object.
            StartRoutine(StepIntoCloset(
                black, [music = music] { DestroyObject(music.Get()); }, "Scene8"));
            break;
        default:
            break;
    }
}

}  // namespace Dusklore
