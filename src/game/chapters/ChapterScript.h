#pragma once
// What every chapter script of chapters 1 to 9 adds to the chapter base: the class-wide
// Instance, the scene's timeline player and dialogue presenter, and the story as a numbered
// list of events. Each TriggerEvent call (from a cutscene signal, an interactable's action, a
// trigger volume or the spell reader) runs exactly one event and moves on to the next.
//
// What stays true:
//  - eventIndex starts at 0 whenever the scene loads and grows by one for every call, also
//    past the end of the chapter's table, where a call runs nothing.
//  - Every call clears the current hint before its event runs, unless the chapter says it
//    keeps hints (the last chapter before the ending does).
//  - Instance is the newest script of the class; it reads as none once that script is gone.
//  - Dialogue callbacks hold handles, never raw pointers: a callback that outlives its scene
//    fails alone.

#include <cstdint>
#include <functional>
#include <string>

#include "game/chapters/GameManager.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/player/PlayerManager.h"
#include "platform/anim/TimelinePlayer.h"

namespace Dusklore {

template <class Self>
class ChapterScript : public GameManager {
public:
    static inline Engine::Ref<Self> Instance;
    Engine::Ref<Engine::TimelinePlayer> director;  // authored
    int32_t eventIndex = 0;
    Engine::Ref<DialogueSystem> dialogueSystem;  // authored

    void Awake() override { Instance = Engine::Ref<Self>(static_cast<Self*>(this)); }

    void TriggerEvent() {
        StoryEvent.Invoke(Type() ? Type()->name : std::string(), eventIndex);
        if (ClearsHintOnEvent()) ResetHint();
        RunEvent(eventIndex);
        ++eventIndex;
    }

    // The cutscene "Timeline/" + `scene`, from its start.
    void PlayCutscene(const std::string& scene) {
        director->Play(Engine::Resources::Load<Engine::TimelineAsset>("Timeline/" + scene));
    }

protected:
    // A run of lines; once the last is dismissed, `then` runs on this script if it is still
    // there.
    void Talk(int from, int to, std::function<void(Self&)> then) {
        Engine::Ref<Self> self(static_cast<Self*>(this));
        dialogueSystem->StartDialogue(from, to, [self, then = std::move(then)] {
            if (self && then) then(*self);
        });
    }

    // One row of the chapter's event table; rows past its end do nothing.
    virtual void RunEvent(int index) = 0;
    virtual bool ClearsHintOnEvent() const { return true; }

    // A dialogue stop inside a cutscene: the cutscene holds still on the lines and goes on
    // once the last one is dismissed.
    void PauseForDialogue(int from, int to) {
        director->Pause();
        dialogueSystem->StartDialogue(from, to, [cutscene = director] { cutscene->Resume(); });
    }
    // The same, and once the cutscene goes on again `then` runs (the player let go while the
    // cutscene plays out, a hint).
    void PauseForDialogue(int from, int to, std::function<void(Self&)> then) {
        director->Pause();
        Talk(from, to, [then = std::move(then)](Self& c) {
            c.director->Resume();
            then(c);
        });
    }

    // A cutscene gives the house back: it ends, the player is freed where the scene arranges
    // him, and a hint says what to do next.
    void HandBack(int hint) {
        director->Stop();
        Player().UnlockAll();
        Player().ArrangePlayer();
        SetHint(hint);
    }
};

}  // namespace Dusklore
