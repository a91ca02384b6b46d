#pragma once
// The ending scene ("GameScene10"). Its own authored sequence calls StopTimerAd early, so no
// interstitial countdown runs over the ending, and End when it is over: the saved progress
// is cleared (the main menu no longer offers Continue, and the next game starts at chapter
// 1) and the main menu loads at once. Until End runs, "GameProgress" still names the last
// chapter, so leaving the ending early resumes there.
//
// Once `credits` (the roll after "The End") is on screen, any key, click, touch or pad button
// ends it: End runs then, as it would have when the roll was over.

#include "platform/core/Runtime.h"

namespace Dusklore {

class GameManager10 : public Engine::Component {
public:
    Engine::Ref<Engine::SceneObject> credits;  // authored; none: nothing can be skipped

    void Start() override;
    void Update() override;

    // The countdown is left at its full period, so switching it on later starts a full one.
    void StopTimerAd();
    void End();

private:
    bool _ended = false;
};

}  // namespace Dusklore
