#pragma once
// Chapter 5, with the mother ("GameScene5"): an opening cutscene with three stops, a fall,
// a distorted stretch where the look swaps between the distorted profile and the player's
// own filter and he walks fast, the cutscene "Scene8" with two stops, and chapter 6.
//
//   event  raised by     what happens
//   0..2   the cutscene  stops for 119-121, 122-127, 128-134; after the last the player
//                        walks while the cutscene runs on
//   3      authored      the fall, hint 1
//   4      authored      the distorted look, the cutscene "Scene7", walking speed 100 and
//                        look sensitivity 2 for the rest of the chapter
//   5, 7   authored      the player's own filter back, whichever he chose (the plain one too)
//   6      authored      the distorted look again, and he is held still
//   8      authored      the cutscene "Scene8"
//   9, 10  the cutscene  stops for 135-136, 137-145
//   11     the cutscene  chapter 6 loads

#include <memory>

#include "game/chapters/ChapterScript.h"

namespace Engine {
class PostProcessVolume;
class PostProfileAsset;
}  // namespace Engine

namespace Dusklore {

class Options;
class SfxManager;

class GameManager5 : public ChapterScript<GameManager5> {
public:
    static constexpr float kDistortedSpeed = 100;
    static constexpr float kDistortedSensitivity = 2;

    Engine::Ref<Engine::PostProcessVolume> volume;
    std::shared_ptr<Engine::PostProfileAsset> pro1, pro2;
    Engine::Ref<SfxManager> sfxManager;
    Engine::Ref<Options> options;

    void Start() override;

protected:
    void RunEvent(int index) override;
};

}  // namespace Dusklore
