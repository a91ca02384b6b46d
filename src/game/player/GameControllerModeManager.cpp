/*
 * Holds the choice between first and third person and applies it to the player, the camera rig and
 * the third-person character. A change stores the mode, then ControllerModeChanged sets the reach,
 * re-aims the camera and tells the listeners. Visibility is handled apart from that:
 * GameModeHandler works it out anew every frame from the mode and the HUD's cutscene flag.
 */
#include "game/player/GameControllerModeManager.h"

#include "game/player/CameraManager.h"
#include "game/player/GameControlManager.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"

namespace Dusklore {

void GameControllerModeManager::GameControllerMode(Dusklore::GameControllerMode mode) {
    _gameControllerMode = mode;
    ControllerModeChanged();
}

void GameControllerModeManager::SetGameControllerModeIndex(int mode) {
    // Any number other than 1 selects first person, so 0 and 2 give the same result.
    GameControllerMode(mode == 1 ? Dusklore::GameControllerMode::ThirdPerson
                                 : Dusklore::GameControllerMode::FirstPerson);
}

Dusklore::GameControlManager* GameControllerModeManager::GameControlManager() const {
    // The class name is qualified because this method's own name hides it inside the class.
    return Dusklore::GameControlManager::Instance();
}

void GameControllerModeManager::Init() {
    SpawnCharacter();
}

void GameControllerModeManager::ControllerModeChanged() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;
    player->InteractDistance(IsThirdPerson() ? PlayerInteract::kThirdPersonReach
                                             : PlayerInteract::kFirstPersonReach);
    if (CameraManager* cameras = CameraManager::Instance()) cameras->CameraResetBack();
    // Raised last, so listeners find the new reach already set and the camera reset already
    // requested.
    OnGameControllerModeChanged.Invoke();
}

void GameControllerModeManager::ToggleGameControllerMode() {
    _gameControllerMode = IsThirdPerson() ? Dusklore::GameControllerMode::FirstPerson
                                          : Dusklore::GameControllerMode::ThirdPerson;
    ControllerModeChanged();
    // Only after the switch: an absent or failing ads framework cannot hold it up.
    if (Dusklore::GameControlManager* hud = GameControlManager()) hud->RewardedAds();
}

void GameControllerModeManager::SpawnCharacter() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player || !ronPrefab) return;
    Engine::SceneObject* ron =
        Engine::Runtime::Current().Instantiate(*ronPrefab, &player->GetTransform());
    if (!ron) return;
    _ron = ron->GetComponentInChildren<Engine::Animator>(true);
    // Starts hidden; GameModeHandler shows it on a later pass if the mode and the cutscene state
    // allow.
    ron->SetActive(false);
    if (CameraManager* cameras = CameraManager::Instance()) cameras->CameraResetBack();
}

void GameControllerModeManager::SetRonActive(bool active) {
    if (_ron) _ron->Owner().SetActive(active);
}

void GameControllerModeManager::GameModeHandler() {
    if (!PlayerManager::Instance()) return;
    // A missing HUD counts as no cutscene.
    Dusklore::GameControlManager* hud = GameControlManager();
    // A cutscene owns the view whatever the mode.
    const bool shown = !(hud && hud->isTimelinePlaying) && IsThirdPerson();
    // Third person with a cutscene playing gives false, so character and camera are both hidden;
    // once the flag clears, the next frame shows them without a further call.
    SetRonActive(shown);
    if (CameraManager* cameras = CameraManager::Instance(); cameras && cameras->thirdpersonCamera)
        cameras->thirdpersonCamera->Owner().SetActive(shown);
}

}  // namespace Dusklore
