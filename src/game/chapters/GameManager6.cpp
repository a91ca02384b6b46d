/*
 * Runs the chapter as a chain of numbered events, where each case hands control to a dialogue, a
 * cutscene or the player. He starts locked, and in this code it is the callbacks of events 0 and 4
 * that free him, so those two conversations must reach their last line before play goes on.
 */
#include "game/chapters/GameManager6.h"

#include "game/world/InteractObject.h"
#include "platform/ui/Image.h"

namespace Dusklore {

void GameManager6::Start() {
    GameManager::Start();
    Player().LockAll();
}

void GameManager6::RunEvent(int index) {
    switch (index) {
        case 0:
            director->Pause();
            Talk(146, 147, [](GameManager6& c) {
                c.director->Stop();
                Player().UnlockAll();
                Player().ArrangePlayer();
            });
            break;
        case 1:
            doll->interactable = false;
            Player().LockAll();
            PlayCutscene("Scene10");
            break;
        case 2:
            PauseForDialogue(148, 153);
            break;
        case 3:
            PauseForDialogue(154, 159);
            break;
        case 4:
            PauseForDialogue(160, 163, [](GameManager6& c) {
                Player().UnlockAll();
                c.SetHint(1);
            });
            break;
        case 5:
            StartRoutine(StepIntoCloset(
                black,
                [black = black, music = music] {
                    // An object without an Image is left as it is; the music goes either way.
                    if (auto* image = black->GetComponent<Engine::Image>())
                        image->color = Engine::Color{0, 0, 0, 1};
                    DestroyObject(music.Get());
                },
                "Scene7"));
            break;
        default:
            break;
    }
}

}  // namespace Dusklore
