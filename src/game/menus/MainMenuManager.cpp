#include "game/menus/MainMenuManager.h"

#include "ads/AdsManager.h"
#include "game/dialogue/LocalizedText.h"
#include "game/framework/SettingsKeys.h"
#include "game/menus/GameLinks.h"
#include "game/player/GameControlManager.h"
#include "game/player/WatchAdController.h"
#include "platform/input/Input.h"

namespace Dusklore {

void MainMenuManager::Start() {
    RequireHud().GameControlsStatus(false);
    RequireAdPacing().isActive = false;
    // Home from a paused chapter arrives here at time scale 0.
    Engine::Time::SetTimeScale(1);
    Engine::Input::SetCursorLock(false);
    continueButton->SetActive(Engine::Settings::HasKey(SettingsKeys::GameProgress));
    Analytics("Main Menu");
}

void MainMenuManager::Update() {
    if (PointerWentDown() && !_playing) sfxManager->PlaySound("Click");
}

void MainMenuManager::Continue() {
    if (_playing) return;
    _playing = true;
    StartRoutine(BeginGameplay());
}

void MainMenuManager::Play() {
    if (_playing) return;
    // One misclick must not cost a player the whole story.
    if (confirmNewGame && Engine::Settings::HasKey(SettingsKeys::GameProgress)) {
        confirmNewGame->SetActive(true);
        return;
    }
    StartNewGame();
}

void MainMenuManager::ConfirmNewGame() {
    if (confirmNewGame) confirmNewGame->SetActive(false);
    if (_playing) return;
    StartNewGame();
}

void MainMenuManager::CancelNewGame() {
    if (confirmNewGame) confirmNewGame->SetActive(false);
}

void MainMenuManager::StartNewGame() {
    // A new game: the mode selection then starts the first chapter, and nothing is saved
    // again until a chapter starts.
    Engine::Settings::DeleteKey(SettingsKeys::GameProgress);
    _playing = true;
    StartRoutine(BeginGameplay());
}

Engine::Routine MainMenuManager::BeginGameplay() {
    sfxManager->PlaySound("Tape");
    black->SetActive(true);
    mainMenu->SetActive(false);
    co_await Engine::WaitSeconds(TapeWait);
    SceneLoad("ModeSelection", LoadWait);
}

void MainMenuManager::ShowCover() {
    black->SetActive(true);
}

void MainMenuManager::Options() {
    mainMenu->SetActive(false);
    optionsMenu->SetActive(true);
}

void MainMenuManager::Back() {
    mainMenu->SetActive(true);
    optionsMenu->SetActive(false);
    ShowAd();
}

void MainMenuManager::Gallery() {
    // The load does not wait for the ad.
    ShowRewardedAd();
    SceneLoad("Gallery", LoadWait);
}

void MainMenuManager::Privacy() {
    // The ads framework holds the policy link of the build; without it, the packaged one.
    if (TrevikAds::AdsManager* ads = TrevikAds::AdsManager::Instance()) {
        ads->OpenPrivacyPolicy();
        return;
    }
    ShowLinkOutcome(OpenConfiguredLink(&GameLinks::privacyPolicy, "privacy policy"));
}

void MainMenuManager::DiscordOpen() {
    ShowLinkOutcome(OpenConfiguredLink(&GameLinks::community, "community"));
}

void MainMenuManager::ShowLinkOutcome(const LinkOutcome& outcome) {
    if (outcome.opened || outcome.address.empty() || !linkNotice) return;
    if (linkNoticeText)
        LocalizedText::Show(*linkNoticeText, "menu.no_browser", {{"address", outcome.address}});
    linkNotice->SetActive(true);
}

void MainMenuManager::CloseLinkNotice() {
    if (linkNotice) linkNotice->SetActive(false);
}

void MainMenuManager::Exit() {
    Engine::Application::Quit();
}

}  // namespace Dusklore
