#include "game/GameTypes.h"

#include "game/dialogue/DialogueSystem.h"
#include "game/framework/FrameworkTypes.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameHints.h"
#include "game/player/HintIndicatorOverlay.h"
#include "game/player/WatchAdController.h"

namespace Dusklore {
namespace {

void RegisterDialogue(Engine::Registry& r) {
    r.Component<DialogueSystem>("DialogueSystem")
        .Field("background", &DialogueSystem::background)
        .Field("source", &DialogueSystem::source)
        .Field("loadSpeed", &DialogueSystem::loadSpeed)
        .Field("_text", &DialogueSystem::_text);
}

void RegisterPlayer(Engine::Registry& r) {
    r.Component<WatchAdController>("WatchAdController")
        .Field("isActive", &WatchAdController::isActive)
        .Field("ForceAdTime", &WatchAdController::ForceAdTime)
        .Field("BannerRefreshAdTime", &WatchAdController::BannerRefreshAdTime)
        .Field("TimerPanel", &WatchAdController::TimerPanel)
        .Field("m_TimerTxt", &WatchAdController::m_TimerTxt)
        .Field("RewardedBannerRemoveTime", &WatchAdController::RewardedBannerRemoveTime)
        .Field("RewardedBannerImage", &WatchAdController::RewardedBannerImage)
        .Field("RewardedBannerButton", &WatchAdController::RewardedBannerButton)
        .Field("TextRemoveBannerAd", &WatchAdController::TextRemoveBannerAd)
        .Method("Activate", &WatchAdController::Activate)
        .Method("ForceTimerAd", &WatchAdController::ForceTimerAd)
        .Method("ResetTimer", &WatchAdController::ResetTimer)
        .Method("BannerAdRemove", &WatchAdController::BannerAdRemove);

    r.Component<GameControlManager>("GameControlManager")
        .Field("container", &GameControlManager::container)
        .Field("Cfg", &GameControlManager::Cfg)
        .Field("Controls", &GameControlManager::Controls)
        .Field("Hud", &GameControlManager::Hud)
        .Field("ControlsMovement", &GameControlManager::ControlsMovement)
        .Field("NextBtn", &GameControlManager::NextBtn)
        .Field("Actionbtn", &GameControlManager::Actionbtn)
        .Field("adController", &GameControlManager::adController)
        .Field("isTimelinePlaying", &GameControlManager::isTimelinePlaying)
        .Method("GameControlsStatus", &GameControlManager::GameControlsStatus)
        .Method("ControlsStatus", &GameControlManager::ControlsStatus)
        .Method("NextbtnStatus", &GameControlManager::NextbtnStatus)
        .Method("CheckOptionsPanelStatus", &GameControlManager::CheckOptionsPanelStatus)
        .Method("Analytics", &GameControlManager::Analytics)
        .Method("ShowAds", &GameControlManager::ShowAds)
        .Method("RewardedAds", &GameControlManager::RewardedAds)
        .Method("BannerRefresh", &GameControlManager::BannerRefresh);
    r.Component<OptionsPanelController>("OptionsPanelController");

    r.Struct<GameHintData>("GameHintData")
        .Field("Index", &GameHintData::Index)
        .Field("hint", &GameHintData::hint)
        .Field("m_Indicator", &GameHintData::m_Indicator);
    r.Component<GameHints>("GameHints").FieldFn(
        "m_Hints", [](GameHints& h, const Engine::Json& j, Engine::LoadContext& ctx) {
            Engine::FieldCodec<HintList>::Read(*h.m_Hints, j, ctx);
        });
    r.Component<GameHintManager>("GameHintManager")
        .Field("HintContainer", &GameHintManager::HintContainer)
        .Field("m_HintText", &GameHintManager::m_HintText)
        .Field("m_HintButton", &GameHintManager::m_HintButton)
        .Method("SetHint", &GameHintManager::SetHint)
        .Method("ResetHint", &GameHintManager::ResetHint)
        .Method("ShowHintRewarded", &GameHintManager::ShowHintRewarded)
        .Method("CloseIndicator", &GameHintManager::CloseIndicator);
    r.Component<HintIndicatorOverlay>("HintIndicatorOverlay")
        .Field("canvas", &HintIndicatorOverlay::canvas)
        .Field("layer", &HintIndicatorOverlay::layer)
        .Field("fieldOfView", &HintIndicatorOverlay::fieldOfView)
        .Field("color", &HintIndicatorOverlay::color);
    r.Component<SingleGameHintCall>("SingleGameHintCall")
        .Field("Used", &SingleGameHintCall::Used)
        .Method("SetHint", &SingleGameHintCall::SetHint);

    Engine::Runtime::AddStartHook("GameControlsSpawner", &GameControlsSpawner::OnRuntimeInitialized);
}

}  // namespace

void RegisterGameTypes(Engine::Registry& r) {
    if (r.Find("DialogueSystem")) return;
    RegisterFrameworkTypes(r);
    RegisterDialogue(r);
    RegisterPlayer(r);
}

}  // namespace Dusklore
