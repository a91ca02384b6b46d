#include "game/chapters/GameManager1.h"

namespace Dusklore {

void GameManager1::Start() {
    GameManager::Start();
    Player().LockAll();
}

void GameManager1::RunEvent(int index) {
    switch (index) {
        case 0:
            PauseForDialogue(0, 2);
            break;
        case 1:
            PauseForDialogue(3, 5);
            break;
        case 2:
            PauseForDialogue(6, 12);
            break;
        case 3:
            PauseForDialogue(13, 14);
            break;
        case 4:
            PauseForDialogue(15, 15);
            break;
        case 5:
            PauseForDialogue(16, 17);
            break;
        case 6:
            PauseForDialogue(18, 20);
            break;
        case 7:
            HandBack(0);
            break;
        case 8:
            Player().LockAll();
            // Set before the cutscene starts, because Controls(true) reads the flag when the
            // cutscene hands back.
            PlayForceTimerAdAtTimelineEnd = true;
            PlayCutscene("Scene2");
            break;
        case 9:
            SceneLoad("Scene2", 0);
            break;
        default:
            break;
    }
}

}  // namespace Dusklore
