/*
 * Plays a chapter that is one long cutscene by turning event numbers into dialogue stops. Events 0
 * to 11 index a table of line ranges, and the number just past its end loads the next scene. One
 * stop is handled apart because music has to start and end with its line.
 */
#include "game/chapters/GameManager9.h"

#include <array>
#include <utility>

#include "game/framework/SfxManager.h"

namespace Dusklore {

namespace {

// The lines of each stop, in event order.
constexpr std::array<std::pair<int, int>, 12> kStops{{{190, 191},
                                                      {192, 192},
                                                      {193, 198},
                                                      {199, 199},
                                                      {200, 203},
                                                      {204, 204},
                                                      {205, 207},
                                                      {208, 208},
                                                      {209, 209},
                                                      {210, 210},
                                                      {211, 211},
                                                      {212, 213}}};
constexpr int kMusicStop = 5;

}  // namespace

void GameManager9::Start() {
    GameManager::Start();
    Player().LockAll();
}

void GameManager9::RunEvent(int index) {
    // Tested before the table, since 5 is also a valid index there and would otherwise play
    // without music.
    if (index == kMusicStop) {
        director->Pause();
        music->PlaySoundLoop("Horror4");
        Talk(204, 204, [](GameManager9& c) {
            c.music->Stop();
            c.director->Resume();
        });
        return;
    }
    if (index >= 0 && index < static_cast<int>(kStops.size())) {
        PauseForDialogue(kStops[index].first, kStops[index].second);
        return;
    }
    // The table's size is 12, so adding a stop also moves the event that loads the ending.
    if (index == static_cast<int>(kStops.size())) SceneLoad("Scene10", 0);
}

}  // namespace Dusklore
