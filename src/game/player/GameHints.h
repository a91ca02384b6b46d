#pragma once
// Hints: each chapter scene lists what the player may need to find or do next. The chapter
// names the current hint by id; the HUD's hint button then shows, and pressing it requests a
// rewarded ad and reveals the text with an on-screen indicator at the target. The next story
// event clears the text and the indicators (the button stays until pressed).
//
//   state                button    panel and text   indicator
//   set (SetHint)        visible   hidden           hidden
//   revealed (pressed)   hidden    visible          visible
//   cleared (ResetHint)  unchanged hidden           hidden

#include <memory>
#include <string>
#include <vector>

#include "game/framework/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

struct GameHintData {
    int Index = 0;
    std::string hint;  // the analytics event logged when the hint is set; always English
    Engine::Ref<Engine::SceneObject> m_Indicator;
    std::string key;  // the interface text shown to the player ("hint.scene2.0")

    // What the player reads, in the current language: the text of `key`, or `hint` for an
    // entry authored without one.
    std::string Shown() const;
};

using HintList = std::vector<GameHintData>;

// The scene's hint list; hands it to the hint manager at creation.
class GameHints : public Engine::Component {
public:
    std::shared_ptr<HintList> m_Hints = std::make_shared<HintList>();
    void Awake() override;
};

class GameHintManager : public Singleton<GameHintManager> {
public:
    Engine::Ref<Engine::Transform> HintContainer;
    Engine::Ref<Engine::TextLabel> m_HintText;
    Engine::Ref<Engine::Button> m_HintButton;
    std::shared_ptr<HintList> m_CurrentHintList = std::make_shared<HintList>();

    void Awake() override;

    // Told when a hint is set: its id and its text (empty for an id outside the list).
    static inline Engine::Event<int, const std::string&> hintSet;
    // Told when the shown hint is cleared (every story event, and before each new hint).
    static inline Engine::Event<> hintReset;
    // Told when the hint panel comes up with the current hint (the hint button's press).
    static inline Engine::Event<> hintRevealed;

    void SetHint(int id);
    void ResetHint();
    void ShowHintRewarded();
    void CloseIndicator(int id);
    int CurrentHintId() const { return _currentHintID; }
    // What the player reads for hint `id`, in the current language; empty outside the list.
    std::string HintText(int id) const;
    // Puts that text on a label (the panel's, the banner's), following the language.
    void ShowHintText(Engine::TextLabel& label, int id) const;

private:
    int _currentHintID = 0;
};

// Sets a hint once, for authored events such as trigger volumes.
class SingleGameHintCall : public Engine::Component {
public:
    bool Used = false;
    void SetHint(int id);
};

}  // namespace Dusklore
