/*
 * Carries the chores that the chapter scripts share: recording the scene for a later Continue,
 * passing hints and control changes on to their managers, and loading the next scene. A load goes
 * from SceneLoad into LoadingScene, which waits, starts the background load and keeps its handle
 * in _operation for Operation() to expose. StepIntoCloset ends in that same path.
 */
#include "game/chapters/GameManager.h"

#include "game/framework/SettingsKeys.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameHints.h"
#include "game/player/PlayerManager.h"
#include "game/player/WatchAdController.h"

namespace Dusklore {

void GameManager::Start() {
    Engine::Settings::SetString(SettingsKeys::GameProgress,
                                Engine::SceneManager::ActiveScene().Name());
    MGameHint = GetComponent<GameHints>();
    if (auto* hud = GameControlManager::Instance()) hud->GameControlsStatus(true);
}

void GameManager::SetHint(int id) {
    if (auto* hints = GameHintManager::Instance()) hints->SetHint(id);
}

void GameManager::Controls(bool status) {
    if (auto* hud = GameControlManager::Instance()) hud->ControlsStatus(status);
    // Two cases leave here: a cutscene taking the screen, and one handing it back with the flag
    // cleared.
    if (!status || !PlayForceTimerAdAtTimelineEnd) return;
    if (auto* pacing = WatchAdController::Instance()) pacing->ForceTimerAd();
}

void GameManager::SceneLoad(const std::string& scene, float delay) {
    StartRoutine(LoadingScene(scene, delay));
}

// The name is taken by value because the routine outlives the call that starts it: StepIntoCloset
// finishes right after SceneLoad, and its own nextScene may be gone before the wait ends.
Engine::Routine GameManager::LoadingScene(std::string scene, float delay) {
    co_await Engine::WaitSeconds(delay);
    // Callers leave out the prefix: "Scene2" loads "GameScene2".
    _operation = Engine::SceneManager::LoadSceneAsync("Game" + scene);
    // The old scene, this script with it, goes when the new one takes over.
    co_await Engine::WaitFor(_operation);
}

PlayerManager& GameManager::Player() {
    PlayerManager* player = PlayerManager::Instance();
    if (!player) throw Engine::MissingReferenceError("the chapter found no PlayerManager");
    return *player;
}

void GameManager::ResetHint() {
    if (auto* hints = GameHintManager::Instance()) hints->ResetHint();
}

void GameManager::DestroyObject(Engine::SceneObject* object) {
    if (object) Engine::Runtime::Current().Destroy(object);
}

Engine::Routine GameManager::StepIntoCloset(Engine::Ref<Engine::SceneObject> black,
                                            std::function<void()> silenceMusic,
                                            std::string nextScene) {
    black->SetActive(true);
    if (silenceMusic) silenceMusic();
    Player().LockAll();
    co_await Engine::WaitSeconds(2);
    SceneLoad(nextScene, 0);
}

}  // namespace Dusklore
