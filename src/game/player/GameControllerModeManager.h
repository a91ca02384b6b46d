#pragma once
// First person or over the shoulder. The mode is chosen on the mode selection screen and
// flipped by the HUD's mode button; it lives in memory only, on the HUD object, so it
// outlasts every scene load of the run. Each chapter's player gets its own third-person
// character, spawned hidden under the player facade's object; the character and the
// third-person camera are shown exactly in third person and never during a cutscene. After
// every change the interaction reach follows the mode, the camera rig is re-aimed behind
// the body and OnGameControllerModeChanged is raised (held items go back to the view).
// Where there is no player (menus), a change only stores the mode.

#include <memory>

#include "game/framework/Singleton.h"
#include "platform/anim/Animator.h"

namespace Dusklore {

class GameControlManager;
class CameraManager;

enum class GameControllerMode : int32_t { FirstPerson = 0, ThirdPerson = 1 };

class GameControllerModeManager : public Singleton<GameControllerModeManager> {
public:
    std::shared_ptr<Engine::Template> ronPrefab;  // the third-person character
    Engine::Event<> OnGameControllerModeChanged;

    void Update() override { GameModeHandler(); }

    // The mode property: writing it applies the new mode at once.
    Dusklore::GameControllerMode GameControllerMode() const { return _gameControllerMode; }
    void GameControllerMode(Dusklore::GameControllerMode mode);
    // The mode selection screen's buttons pass the mode's number.
    void SetGameControllerModeIndex(int mode);
    bool IsThirdPerson() const {
        return _gameControllerMode == Dusklore::GameControllerMode::ThirdPerson;
    }
    Dusklore::GameControlManager* GameControlManager() const;

    void Init();
    void ControllerModeChanged();
    void ToggleGameControllerMode();
    void SpawnCharacter();
    void SetRonActive(bool active);
    void GameModeHandler();

    // The character spawned under the current player, or none.
    Engine::Animator* Ron() const { return _ron.Get(); }

private:
    Engine::Ref<Engine::Animator> _ron;
    Dusklore::GameControllerMode _gameControllerMode = Dusklore::GameControllerMode::FirstPerson;
};

}  // namespace Dusklore
