#include "game/world/Note.h"

#include "game/dialogue/Lines.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/PlayerManager.h"
#include "platform/input/Input.h"

namespace Dusklore {

namespace {

bool ClosingInput() {
    using Engine::Input;
    using Engine::KeyCode;
    return Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return) ||
           Input::GetMouseButtonDown(0);
}

}  // namespace

void Note::Read() {
    noteInter->interactable = false;
    text->SetText(Lines::getLine(kLetterLine));
    lineShown.Invoke(kLetterLine, text->Text());
    note->SetActive(true);
    if (PlayerManager* player = PlayerManager::Instance()) player->LockAll();
    StartRoutine(Opening());
}

Engine::Routine Note::Opening() {
    // The press that opened the note must not close it again.
    co_await Engine::WaitSeconds(kGuardSeconds);
    _reading = true;
}

void Note::Update() {
    // Not held by the time scale: a paused game can still close an open note.
    if (!_reading || !ClosingInput()) return;
    noteInter->interactable = true;
    _reading = false;
    note->SetActive(false);
    if (PlayerManager* player = PlayerManager::Instance()) player->UnlockAll();
    if (!_first) {
        _first = true;
        fridge->interactable = true;
    }
}

void Note::UpdateTextFont() {
    const int row = Engine::Settings::GetInt(SettingsKeys::Language, SettingsKeys::LanguageDefault);
    const Choice choice = NoteFont(row);
    text->SetFont(*choice.font);
    text->SetFontStyle(choice.style);
    text->SetFontSize(choice.size);
}

}  // namespace Dusklore
