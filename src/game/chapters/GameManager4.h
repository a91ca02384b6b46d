#pragma once
// Chapter 4, where the father is found ("GameScene4"): the child talks to him, reads the
// spell sheet, a hand appears, and the next authored call starts the grab that carries him
// to chapter 5.
//
//   event  raised by          what happens
//   0      dad                his lines 111-117 (the cutscene runs on); then the spell is
//                             usable (hint 1)
//   1      the spell reader   the hand's noise, the player set and held still, the hand shown
//   2      authored           the grab: the cutscene "Scene4 1", the hand closes, black, and
//                             chapter 5 loads
//
// The spell reader reaches this script through SpellHandover; closing the sheet raises
// event 1 once, since the reader removes itself.

#include "game/chapters/ChapterScript.h"
#include "game/world/SpellHandover.h"

namespace Engine {
class Animator;
}

namespace Dusklore {

class InteractObject;
class SfxManager;

class GameManager4 : public ChapterScript<GameManager4>, public SpellHandover {
public:
    Engine::Ref<InteractObject> spell, dad;
    Engine::Ref<Engine::SceneObject> black, music;
    Engine::Ref<SfxManager> sfxManager;
    Engine::Ref<Engine::Animator> handAnim, arrAnim;

    void Awake() override;
    void Start() override;
    void TriggerEvent() override { ChapterScript::TriggerEvent(); }

protected:
    void RunEvent(int index) override;

private:
    Engine::Routine Grab();
};

}  // namespace Dusklore
