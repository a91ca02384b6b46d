#pragma once
// Chapter 6, the doll ("GameScene6"): an opening cutscene with one stop, free play, the doll
// starts the cutscene "Scene10" with three stops, free play again (hint 1), and the step
// into the closet loads chapter 7.
//
//   event  raised by     what happens
//   0      the cutscene  stops for 146-147, then ends and frees the player
//   1      doll          the cutscene "Scene10"
//   2..4   the cutscene  stops for 148-153, 154-159, 160-163; after the last the player is
//                        free while it runs on (hint 1)
//   5      authored      the step into the closet; the black screen is made opaque black
//                        whatever colour it was authored with

#include "game/chapters/ChapterScript.h"

namespace Dusklore {

class InteractObject;

class GameManager6 : public ChapterScript<GameManager6> {
public:
    Engine::Ref<Engine::SceneObject> black, music;
    Engine::Ref<InteractObject> doll;

    void Start() override;

protected:
    void RunEvent(int index) override;
};

}  // namespace Dusklore
