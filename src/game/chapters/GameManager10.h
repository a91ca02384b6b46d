#pragma once
// The ending scene ("GameScene10"). Its own authored sequence calls StopTimerAd early, so no
// interstitial countdown runs over the ending, and End when it is over: the saved progress
// is cleared (the main menu no longer offers Continue, and the next game starts at chapter
// 1) and the main menu loads at once. Until End runs, "GameProgress" still names the last
// chapter, so leaving the ending early resumes there.

#include "platform/core/Runtime.h"

namespace Dusklore {

class GameManager10 : public Engine::Component {
public:
    void Start() override;

    // The countdown is left at its full period, so switching it on later starts a full one.
    void StopTimerAd();
    void End();
};

}  // namespace Dusklore
