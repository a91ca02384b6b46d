#pragma once
// Chapter 2, the house at night ("GameScene2"): the doll in the box, the stuck closet, the
// chair, the meal warmed on the stove and set on the table, the meal cutscene "Scene3", the
// doll on the parents' bed, and the parents' closet turned into a portal by tuning the
// father's radio three times. Stepping into that closet loads chapter 3.
//
//   event  raised by        what happens
//   0      box              the doll's first words (21-22), then the doll routine (23-34)
//   1, 2   closet           it sticks; 35-36, then 37-43 (the door opens up)
//   3..6   chair, food,     the doll sits; the meal is taken, warmed (6 s), set on the table
//          stove, table
//   7      authored         the meal cutscene "Scene3"
//   8..10  the cutscene     stops for 45-48, 49-50, 51-57; the last hands the house back
//   11     dollBed          58-72; the child's closet again
//   12     closet           73-74; the doll waits at the parents' closet
//   13     authored         75-77; the parents' closet can be opened
//   14     closetParent     it opens; 78-81; the radio can be fetched
//   15, 16 radio1,          the radio carried and put down before the closet; 82-83, the
//          radioHolder      player set before it and his reach made 15 for the chapter
//   17..22 radio2,          three tunings ("Forest", "Wave", "WindCloset"), each answered by
//          closetParent     the closet ("Forest" with 84, "Wave" silent for 6 s, "Void" with
//                           85-86)
//   23     closetParent     the step into the closet
//
// Dialogue here locks movement only (the view stays free) unless a row says otherwise; in
// closet routines 5 and 7 the player is not locked at all.

#include <functional>
#include <memory>
#include <string>

#include "game/chapters/ChapterScript.h"

namespace Engine {
class Animator;
class PostProcessVolume;
class PostProfileAsset;
}  // namespace Engine

namespace Dusklore {

class InteractObject;
class Options;
class SfxManager;

class GameManager2 : public ChapterScript<GameManager2> {
public:
    // Where event 16 sets the player, facing the radio before the parents' closet.
    static inline const Engine::Vec3 kRadioStand{-44.56f, 0, 30.4f};
    static constexpr float kRadioReach = 15;

    Engine::Ref<InteractObject> box, closet, door, chair, food, stove, table, foodTable, doorP,
        closetParent, dollBed, radio1, radioHolder, radio2;
    Engine::Ref<Engine::SceneObject> dollInTheBox, dollChair, dollCloset, dollCloset2, black;
    Engine::Ref<Engine::Animator> closetAnim, stoveAnim, closetAnim2;
    Engine::Ref<SfxManager> radioSource;
    Engine::Ref<Engine::PostProcessVolume> volume;
    std::shared_ptr<Engine::PostProfileAsset> profile1, profile2;
    Engine::Ref<Options> options;

    void Start() override;

    // Toggles the picture between the special look `profile2` and the player's own filter.
    void ChangePp();

protected:
    void RunEvent(int index) override;

private:
    Engine::Routine Unlock();
    Engine::Routine Doll();
    // The child's closet sticks (routines 1 to 3, each with its own lines and ending).
    Engine::Routine StuckCloset(int from, int to, std::function<void()> then);
    Engine::Routine Warming();
    Engine::Routine OpenParentsCloset();
    // The radio tuned to a new channel: noise, then the channel looped.
    Engine::Routine Tune(std::string channel);
    // The parents' closet answers a tuning: "Forest" (84) and "Void" (85-86) speak, "Wave"
    // silences the radio for six seconds.
    Engine::Routine ClosetForest();
    Engine::Routine ClosetWave();
    Engine::Routine ClosetVoid();
};

}  // namespace Dusklore
