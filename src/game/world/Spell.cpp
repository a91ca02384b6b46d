/*
 * Takes the sheet through one reading: Read shows it and starts the Opening routine, which sets
 * `_reading` after the guard time, and Update ignores input until then. The closing press hands
 * over the story and destroys both objects.
 */
#include "game/world/Spell.h"

#include "game/dialogue/Lines.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/PlayerManager.h"
#include "game/world/SpellHandover.h"
#include "platform/input/Input.h"

namespace Dusklore {

void Spell::Read() {
    // Never switched back on here, because closing the sheet destroys this object.
    if (InteractObject* own = GetComponent<InteractObject>()) own->interactable = false;
    spell->SetActive(true);
    text->SetText(Lines::getLine(kHeadingLine));
    lineShown.Invoke(kHeadingLine, text->Text());
    if (PlayerManager* player = PlayerManager::Instance()) player->LockAll();
    StartRoutine(Opening());
}

Engine::Routine Spell::Opening() {
    // Without the wait, the press that opened the sheet could also close it.
    co_await Engine::WaitSeconds(kGuardSeconds);
    _reading = true;
}

void Spell::Update() {
    using Engine::Input;
    using Engine::KeyCode;
    if (!_reading) return;
    if (!Input::GetKeyDown(KeyCode::Space) && !Input::GetKeyDown(KeyCode::Return) &&
        !Input::GetMouseButtonDown(0))
        return;
    _reading = false;
    // The handover comes before the destruction, so the story script runs while the sheet and this
    // object still exist.
    if (SpellHandover* story = SpellHandover::Instance()) {
        story->TriggerEvent();
    } else {
        Engine::Log::Warning("the spell was read with no chapter 4 script to go on with the story");
    }
    Engine::Runtime& runtime = Engine::Runtime::Current();
    runtime.Destroy(spell.Get());
    runtime.Destroy(&Owner());
}

void Spell::UpdateTextFont() {
    const int row = Engine::Settings::GetInt(SettingsKeys::Language, SettingsKeys::LanguageDefault);
    text->SetFont(SpellFont(row));
}

}  // namespace Dusklore
