#pragma once
// A line at the top of the screen when what the player does is not being kept: once when
// another copy of the game owns the data folder (this copy saves nothing), and once when a
// save fails (a full disk, a read-only folder). Each shows once per run, for a few seconds,
// over every other interface; the log holds the details. One object of its own, made at
// start and kept across scene loads.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class LocalizedText;

class SaveNotice : public Engine::Component {
public:
    static constexpr const char* kNotSaved = "notice.not_saved";
    static constexpr const char* kSecondCopy = "notice.second_copy";
    static constexpr int kSortingOrder = 900;  // above the menus and the pause menu

    float shownSeconds = 6;  // real seconds, so it also goes while the game is paused

    // The start hook: makes the notice's object with its canvas and label.
    static void OnRuntimeInitialized(Engine::Runtime& runtime);

    void Update() override;

    // The key of the text on screen; empty while nothing is shown.
    const std::string& ShownKey() const { return shown_; }

private:
    void Show(const char* key);
    Engine::SceneObject* panel_ = nullptr;
    LocalizedText* text_ = nullptr;
    std::string shown_;
    float left_ = 0;
    bool secondCopyShown_ = false;
    bool notSavedShown_ = false;
};

}  // namespace Dusklore
