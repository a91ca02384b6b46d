#pragma once
// Chapter 7 ("GameScene7"): the child arrives holding the spell; after a line he opens the
// door, moves the cover, watches the cutscene "Scene11", and steps into the closet that
// loads chapter 8.
//
//   event  raised by     what happens
//   0      authored      line 164 (the cutscene runs on); then the door is usable (hint 1)
//   1      door          the spell shown; the cover usable (hint 2)
//   2      cover         the cutscene "Scene11"
//   3      the cutscene  it ends; the closet usable (hint 3)
//   4      closet        the step into the closet; the music goes

#include "game/chapters/ChapterScript.h"

namespace Dusklore {

class InteractObject;

class GameManager7 : public ChapterScript<GameManager7> {
public:
    Engine::Ref<Engine::SceneObject> black, music;
    Engine::Ref<InteractObject> door, cover, closet;
    Engine::Ref<Engine::SceneObject> spell;

    void Start() override;

protected:
    void RunEvent(int index) override;
};

}  // namespace Dusklore
