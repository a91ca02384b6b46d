#include "game/menus/LoadFailureReturn.h"

#include "platform/anim/TimelineAsset.h"

namespace Dusklore {

void LoadFailureNotice::Show() {
    Owner().SetActive(true);
    StopAllRoutines();  // a second failure shows it for the full time again
    StartRoutine(HideLater());
}

Engine::Routine LoadFailureNotice::HideLater() {
    co_await Engine::WaitRealSeconds(seconds);
    Owner().SetActive(false);
}

LoadFailureReturn::LoadFailureReturn(Engine::Runtime& runtime) : runtime_(runtime) {
    runtime.sceneLoadFailed.push_back(
        [this](const std::string& scene, const std::string&) { Failed(scene); });
    // A cutscene that cannot be read stops its chapter as surely as a scene that cannot.
    runtime.resourceRefused.push_back(
        [this](const std::string&, const std::type_info& type, const std::string&) {
            if (type == typeid(Engine::TimelineAsset)) Failed({});
        });
}

void LoadFailureReturn::Failed(const std::string& scene) {
    pending_ = true;
    mainMenuFailed_ = mainMenuFailed_ || scene == MainMenu;
}

void LoadFailureReturn::OnFrameEnd() {
    if (!pending_) return;
    pending_ = false;
    if (!notice_) {
        if (Engine::SceneObject* made = runtime_.Instantiate(LoadFailureNotice::TemplatePath)) {
            runtime_.KeepAcrossLoads(*made);
            notice_ = Engine::Ref<LoadFailureNotice>(made->GetComponent<LoadFailureNotice>());
        }
    }
    if (notice_) notice_->Show();
    // Without a main menu to go back to, the scene that is up stays up.
    if (mainMenuFailed_ || runtime_.ActiveScene().Name() == MainMenu) return;
    Engine::Log::Info("going back to the main menu after a failed load");
    Engine::SceneManager::LoadScene(MainMenu);
}

void AddLoadFailureReturn(Engine::Runtime& runtime) {
    runtime.AddSubsystem<LoadFailureReturn>(runtime);
}

}  // namespace Dusklore
