#pragma once
// Chapter 8 ("GameScene8"): the doll, then the long cutscene "Scene12" with the villain's
// only line (185). It hands the house to the player twice while it stands paused at the
// same moment; walking into `trigger2` and then `trigger3` lets it go on from there. After
// two more stops the closet loads chapter 9.
//
//   event  raised by     what happens
//   0      doll          165-169 (no pause); then the door is usable (hint 1)
//   1      authored      the cutscene "Scene12"
//   2..7   the cutscene  stops for 170-171 (the doll goes), 172-173, 174-175, 176-179,
//                        180-183, 184
//   8      the cutscene  the first gap: paused, the player free, trigger2 shown (hint 2)
//   9      trigger2      it goes on; no interstitial countdown from here to event 12
//   10     the cutscene  stops for 185
//   11     the cutscene  the second gap: paused, trigger3 shown, the door held open (hint 3)
//   12     trigger3      it goes on; the countdown armed again at hand-backs
//   13, 14 the cutscene  stops for 186-188, 189; the last hands back with the closet usable
//                        (hint 4)
//   15     closet        chapter 9 loads

#include "game/chapters/ChapterScript.h"

namespace Engine {
class Animator;
}

namespace Dusklore {

class InteractObject;

class GameManager8 : public ChapterScript<GameManager8> {
public:
    Engine::Ref<InteractObject> door, doll, closet;
    Engine::Ref<Engine::SceneObject> trigger2, trigger3, doll2, doll3;
    Engine::Ref<Engine::Animator> doorAnim;

    void Start() override;

protected:
    void RunEvent(int index) override;

private:
    // A gap inside the paused cutscene: the player walks to the next trigger.
    void Gap(Engine::SceneObject& trigger, int hint);
};

}  // namespace Dusklore
