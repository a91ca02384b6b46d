#pragma once
// Puts the interface text of `key` (see UiText) on a text label, in the player's language
// and that language's font, and keeps it so: when the "language" setting changes, the label
// shows the new language on the next frame, also while it is on screen. Code that shows a
// text of its own choosing (a hint, a value) calls SetKey instead of setting the label's
// text, and the label follows the language the same way.
//
// The label's authored font size is the size wanted; a text that does not fit the label's
// rect in some language (a line too wide, or more lines than the rect holds) is set smaller,
// down to `minScale` of it, before it is let overflow (the content check reports what still
// does not fit). A label with a `gamepadKey` (a help line naming keys) shows that text
// instead while a gamepad is the device played last, and switches back and forth with the
// device as it does with the language. An authored left alignment is read as
// "from the start of the line", so Arabic and Persian sit on the right as the dialogue box's
// text does; centre and right stay as authored.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class LocalizedText : public Engine::Component {
public:
    std::string key;                       // authored: e.g. "menu.continue"
    std::string gamepadKey;                // authored, optional: the text for a pad player
    Engine::Ref<Engine::TextLabel> label;  // authored; default: the label on this object
    float minScale = 0.75f;  // authored: smallest size, as a share of the authored one

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Shows `newKey` with its {placeholders} filled from `args`, now and after every change
    // of language, whatever the device (it drops `gamepadKey`).
    void SetKey(std::string newKey, std::vector<std::pair<std::string, std::string>> args = {});
    // Shows the text again in the current language and font (the label's rect changed, or a
    // test wants it now).
    void Refresh();

    int ShownLanguage() const { return shownLanguage_; }
    // The key shown now: `gamepadKey` while a pad is played, else `key`.
    const std::string& ShownKey() const;
    // Whether the text in `language` fits the label's rect at a size this component would
    // choose, for every device's key; the label is left as it was. For the content check.
    bool FitsIn(int language);

    // Shows `key` on `label`: through the label's LocalizedText when it has one (so the text
    // follows a language change), else set once in the current language and font.
    static void Show(Engine::TextLabel& label, std::string key,
                     std::vector<std::pair<std::string, std::string>> args = {});

private:
    Engine::TextLabel* Label();
    void Apply(Engine::TextLabel& text, int language, const std::string& shownKey);
    void FitToRect(Engine::TextLabel& text);

    std::vector<std::pair<std::string, std::string>> args_;
    float authoredSize_ = 0;
    bool authoredLeft_ = false;
    int shownLanguage_ = -1;
    bool shownForPad_ = false;
};

}  // namespace Dusklore
