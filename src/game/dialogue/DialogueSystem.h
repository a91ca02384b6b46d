#pragma once
// The dialogue box: shows a run of story lines, each typed out one character at a time under
// its speaker's label with a voice blip per letter, and waits for the player's press before
// the next. A press while a line is typing completes it; the next press advances. When the
// run ends the box hides and the caller's callback runs. Presses while the game is paused
// are ignored, and typing stands still with game time.
//
// Starting a new run abandons the one in progress: its callback never runs.

#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class DialogueSystem : public Engine::Component {
public:
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::AudioSource> source;
    float loadSpeed = 0.03f;
    static constexpr const char* ExcludedChars = ",.?!-/ $%";
    // Told when a line stands whole in the box (completed or typed out): id, label, text.
    static inline Engine::Event<int, const std::string&, const std::string&> lineShown;
    Engine::Ref<Engine::TextLabel> _text;

    // A runtime torn down as a whole destroys its components without disabling them first:
    // the one at work must not outlive itself as CurrentSpeaker's source.
    ~DialogueSystem() override;

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void StartDialogue(int from, int to, std::function<void()> callback);

    static std::string GetRole(const std::string& index);
    static std::string GetRoleArabic(const std::string& role);
    static std::string GetRolePersian(const std::string& role);

    bool IsDialoging() const { return _isDialoging; }
    // The role whose line is in the box of the dialogue system at work ("MOM", "SON"), from
    // the line's first letter until the press that moves on; empty between runs.
    static const std::string& CurrentSpeaker();
    int State() const { return _state; }

private:
    Engine::Routine Typing(int from, int to, std::function<void()> callback);
    void SetNextButton(bool shown);
    void SetText(const std::string& text);

    bool _isDialoging = false;
    std::string speaker_;
    static inline DialogueSystem* active_ = nullptr;
    int _state = 0;
    Engine::RoutineHandle _cor;
};

}  // namespace Dusklore
