#pragma once
// Chapter 9 ("GameScene9"): one cutscene from start to end, set on the scene's timeline
// player, with twelve dialogue stops; the player stays locked, and the ending loads after.
// This chapter never clears or sets a hint. Under line 204 alone the music "Horror4" plays.
//
//   event  what happens (every event is raised by the cutscene)
//   0..11  stops for 190-191, 192, 193-198, 199, 200-203, 204 (with the music), 205-207,
//          208, 209, 210, 211, 212-213
//   12     the ending ("GameScene10") loads

#include "game/chapters/ChapterScript.h"

namespace Dusklore {

class SfxManager;

class GameManager9 : public ChapterScript<GameManager9> {
public:
    Engine::Ref<SfxManager> music;

    void Start() override;

protected:
    void RunEvent(int index) override;
    bool ClearsHintOnEvent() const override { return false; }
};

}  // namespace Dusklore
