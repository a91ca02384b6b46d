#pragma once
// Chapter 1, the child's birthday night in "GameScene1": the opening cutscene with his mother
// and then both parents stops seven times for dialogue, hands the player a short stretch of
// free play, and the closing cutscene "Scene2" leads on to chapter 2.
//
//   event  raised by                  what happens
//   0..6   the opening cutscene       it pauses for lines 0-2, 3-5, 6-12, 13-14, 15, 16-17,
//                                     18-20, and resumes after each
//   7      the opening cutscene       it ends; the player is freed and arranged; hint 0
//   8      the interaction or trigger the player freezes; the closing cutscene "Scene2"
//          volume that ends free play plays, and arms the countdown when it hands back
//   9      the end of "Scene2"        chapter 2 ("GameScene2") loads
//
// The player is locked from the start until event 7. The scene's timeline player starts the
// opening cutscene set on it.

#include "game/chapters/ChapterScript.h"

namespace Dusklore {

class GameManager1 : public ChapterScript<GameManager1> {
public:
    void Start() override;

protected:
    void RunEvent(int index) override;
};

}  // namespace Dusklore
