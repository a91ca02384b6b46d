#pragma once
// Chapter 3, beyond the first closet ("GameScene3"): free play until the talking cat is
// used, the cat's cutscene with three stops, then the closet and its trigger appear; the
// cutscene "Scene5" with one stop, free again, and the step into the closet loads chapter 4.
//
//   event  raised by     what happens
//   0      cat           the cutscene set on the scene's timeline player starts
//   1..3   the cutscene  stops for 87-91, 92-95, 96-103; the last hands back (hint 1) and
//                        shows the closet and its trigger
//   4      authored      the cutscene "Scene5"
//   5      the cutscene  stops for 104-110, then the player is free again (hint 1)
//   6      authored      the step into the closet; the music goes

#include "game/chapters/ChapterScript.h"

namespace Dusklore {

class InteractObject;

class GameManager3 : public ChapterScript<GameManager3> {
public:
    Engine::Ref<InteractObject> cat;
    Engine::Ref<Engine::SceneObject> closet, trigger, black, music;

protected:
    void RunEvent(int index) override;
};

}  // namespace Dusklore
