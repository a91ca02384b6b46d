#pragma once
// The base of the chapter scripts of chapters 1 to 9. A chapter scene holds one script on the
// object that also carries the scene's hint list; the script drives the chapter's story and
// leans on this base for what every chapter does the same way: saving the chapter as the
// place a later Continue resumes, hints, the cutscenes' hand-over of the controls, the
// background load of the next chapter and the step into a closet that ends several chapters.
//
// What stays true:
//  - As it starts, a chapter overwrites "GameProgress" with the name of the active scene,
//    whether it was reached by play or loaded directly: progress is kept per chapter.
//  - Controls(false) never touches the interstitial countdown; Controls(true) sets it to 5
//    seconds only while PlayForceTimerAdAtTimelineEnd is set.
//  - A scene load never starts inside the call that asks for it: with a delay of 0 it starts
//    in the next frame, and the new scene takes over when the load reports done.
//  - The HUD and the hint manager may be absent (a scene tried on its own): calls to them
//    are then skipped. The player facade must be there; an event that needs it and finds
//    none fails that call only.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace Dusklore {

class GameHints;
class PlayerManager;

class GameManager : public Engine::Component {
public:
    // Authored: when a cutscene hands the controls back, arm the interstitial countdown.
    bool PlayForceTimerAdAtTimelineEnd = true;

    // Raised by every TriggerEvent of a chapter script before it runs the event: the
    // script's registered type name and the index it is about to run (also past the end of
    // its table). The autoplay prints it.
    static inline Engine::Event<std::string, int> StoryEvent;

    void Start() override;

    void SetHint(int id);
    // Called by the cutscenes' signals only: false as a cutscene takes the screen, true as
    // it hands it back.
    void Controls(bool status);
    // Loads the chapter scene "Game" + `scene` in the background after `delay` game seconds.
    void SceneLoad(const std::string& scene, float delay);
    Engine::Routine LoadingScene(std::string scene, float delay);

    // The background load in progress, once LoadingScene has started it.
    const std::shared_ptr<Engine::SceneLoadOperation>& Operation() const { return _operation; }

protected:
    static PlayerManager& Player();
    static void ResetHint();
    // Removed from the scene at the end of this frame; none is nothing to remove.
    static void DestroyObject(Engine::SceneObject* object);

    // The end of chapters 2, 3, 6 and 7: the screen goes black, the chapter's music falls
    // silent (each chapter silences its own way), the player freezes, and two seconds later
    // the next chapter loads.
    Engine::Routine StepIntoCloset(Engine::Ref<Engine::SceneObject> black,
                                   std::function<void()> silenceMusic, std::string nextScene);

    Engine::Ref<GameHints> MGameHint;

private:
    std::shared_ptr<Engine::SceneLoadOperation> _operation;
};

}  // namespace Dusklore
