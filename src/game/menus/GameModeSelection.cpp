/*
 * Carries a mode choice through to the chapter load. The mode is set before the load is asked for,
 * and the controller-mode manager is looked up afresh for each choice.
 */
#include "game/menus/GameModeSelection.h"

#include "game/framework/SavedProgress.h"
#include "game/player/GameControllerModeManager.h"

namespace Dusklore {

Dusklore::GameControllerModeManager* GameModeSelection::GameControllerModeManager() const {
    return Dusklore::GameControllerModeManager::Instance();
}

void GameModeSelection::Start() {
    Analytics("Mode Selection");
}

void GameModeSelection::Update() {
    if (PointerWentDown() && !_playing) sfxManager->PlaySound("Click");
}

void GameModeSelection::SelectMode(int index) {
    // Set first, since Update plays the click only while this is false.
    _playing = true;
    Dusklore::GameControllerModeManager* modes = GameControllerModeManager();
    if (!modes) throw Engine::MissingReferenceError("no controller-mode manager in the run");
    modes->SetGameControllerModeIndex(index);
    sfxManager->PlaySound("Tape");
    ShowAd();
    SceneLoad(ChapterToResume(), LoadWait);
    // Read back from the manager, so the report names the mode in force rather than the index
    // pressed.
    Analytics(std::string("ModeSelected") +
              (modes->IsThirdPerson() ? "ThirdPerson" : "FirstPerson"));
}

void GameModeSelection::ShowCover() {
    loading->SetActive(true);
}

}  // namespace Dusklore
