#include "game/menus/Options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/GDPRManager.h"
#include "game/dialogue/Languages.h"
#include "game/dialogue/LocalizedText.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/GameControlManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/WatchAdController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"

namespace Dusklore {

using Engine::Input;
using Engine::KeyCode;
using Engine::Settings;

namespace {

// Takes the controller from the HUD's own field, so a missing HUD throws here; RequireAdPacing
// asks the controller's singleton instead.
WatchAdController& HudAdPacing() {
    Engine::Ref<WatchAdController>& pacing = RequireHud().adController;
    return *pacing;
}

}  // namespace

void Options::Start() {
    if (langDrop) {
        // The rows go in first, so the stored language has an entry to select.
        FillLanguageList();
        // A change notifies the dropdown's listeners, HandleDropDown among them, as a choice
        // in the list would.
        langDrop->SetValue(Settings::GetInt(SettingsKeys::Language, SettingsKeys::LanguageDefault));
    }
    // The picture reads the brightness from the renderer's default material when the
    // scene names none; ours is then that same shared asset.
    if (!filter &&
        Engine::Resources::Find(Engine::RenderSystem::DefaultBrightnessMaterial, {".json"}))
        filter = Engine::Resources::Load<Engine::MaterialAsset>(
            Engine::RenderSystem::DefaultBrightnessMaterial);
    // These two come before the `active` check because the main menu's panel needs them as well;
    // what follows it is for a chapter.
    UpdateBrightness();
    ShowValues();
    if (!active) return;

    Engine::SceneObject* uiCam = Engine::SceneObject::Find("UICam");
    // Leaving here also skips the volume lookup, so _vol stays empty and UpdateFilter and FindPP
    // do nothing.
    if (!uiCam) return;
    canvas->AttachToCamera(uiCam);
    UpdateTextFont();

    Engine::SceneObject* pp = Engine::SceneObject::Find("PP");
    if (!pp) return;
    _vol = pp->GetComponent<Engine::PostProcessVolume>();
    UpdateFilter();
}

void Options::FillLanguageList() {
    // The list is the line table's rows, each in its own name and script, unless the scene
    // authored its own.
    if (!langDrop->options.empty()) return;
    for (const LanguageInfo& language : Languages())
        langDrop->options.push_back({std::string(language.nativeName), std::string(language.font)});
    langDrop->RefreshShownValue();
}

void Options::Update() {
    if (Input::GetKeyDown(KeyCode::Escape) && active) TogglePause();
    const bool panelShown = optionsPanel && optionsPanel->ActiveSelf();
    if (panelShown) {
        ShowFilterValue();
        ShowConsentControls();
    }
    // An interstitial asked for on opening, or the privacy form, ends by setting the time
    // scale to 1; under the pause panel the game must not run on behind it.
    if (active && panelShown && Engine::Time::TimeScale() != 0) Engine::Time::SetTimeScale(0);

    if (Input::GetKeyDown(KeyCode::Alpha1) && active) {
        SensitivityDown();
    } else if (Input::GetKeyDown(KeyCode::Alpha2) && active) {
        SensitivityUp();
    } else if (Input::GetKeyDown(KeyCode::Alpha3)) {
        BrightnessDown();
    } else if (Input::GetKeyDown(KeyCode::Alpha4)) {
        BrightnessUp();
    } else if (Input::GetKeyDown(KeyCode::Alpha5) && active) {
        NextFilter();
    }
}

void Options::OnApplicationFocus(bool focused) {
    // A player who switches away in the middle of play comes back to a paused game, and
    // decides when it goes on.
    if (focused || !active || !optionsPanel || optionsPanel->ActiveSelf()) return;
    GameControlManager* hud = GameControlManager::Instance();
    if (!hud || hud->isTimelinePlaying) return;
    Input::SetCursorLock(false);
    optionsPanel->SetActive(true);
    Engine::Time::SetTimeScale(0);
    HudAdPacing().isActive = false;
    FindPP(false);
}

void Options::TogglePause() {
    if (!active) return;
    GameControlManager& hud = RequireHud();
    if (optionsPanel->ActiveSelf()) {
        optionsPanel->SetActive(false);
        Engine::Time::SetTimeScale(1);
        Input::SetCursorLock(true);
        hud.ShowAds();
        HudAdPacing().isActive = true;
        // The filter comes back as with Resume: a player who resumes with the key must not
        // lose the look they chose.
        FindPP(true);
    } else {
        Input::SetCursorLock(false);
        optionsPanel->SetActive(true);
        Engine::Time::SetTimeScale(0);
        hud.ShowAds();
        HudAdPacing().isActive = false;
        FindPP(false);
    }
}

void Options::StepSensitivity(float step) {
    float v = Settings::GetFloat(SettingsKeys::Mouse, SettingsKeys::MouseDefaultOptions) + step;
    // From 0 a step down gives -1 and is stored as 0; from 99.5 a step up gives 100.5 and is
    // stored as 100.
    v = v < 0 ? 0 : std::min(v, SensitivityMax);
    Settings::SetFloat(SettingsKeys::Mouse, v);
    if (PlayerManager* player = PlayerManager::Instance()) player->SetMouseSen(v);
    ShowValues();
}

void Options::StepBrightness(float step) {
    float b = Settings::GetFloat(SettingsKeys::Brightness, SettingsKeys::BrightnessDefault) + step;
    b = b < 0 ? 0 : std::min(b, BrightnessMax);
    // Must be stored before the next call, which takes no argument and reads the setting.
    Settings::SetFloat(SettingsKeys::Brightness, b);
    UpdateBrightness();
    ShowValues();
}

void Options::NextFilter() {
    // The remainder wraps the index: 2 becomes 3, and 3 becomes 4 % 4 = 0.
    int next =
        (Settings::GetInt(SettingsKeys::Filter, SettingsKeys::FilterDefault) + 1) % FilterCount;
    Settings::SetInt(SettingsKeys::Filter, next);
    UpdateFilter();
    ShowValues();
}

void Options::UpdateBrightness() {
    if (!filter) return;
    filter->SetFloat(Engine::RenderSystem::BrightnessParameter,
                     Settings::GetFloat(SettingsKeys::Brightness, SettingsKeys::BrightnessDefault));
}

void Options::UpdateFilter() {
    Engine::PostProcessVolume* volume = _vol.Get();
    if (!volume) return;
    int index = Settings::GetInt(SettingsKeys::Filter, SettingsKeys::FilterDefault);
    // A stored index this scene has no profile for leaves the look as it is.
    if (index < 0 || index >= static_cast<int>(filters.size())) return;
    volume->SetProfile(filters[index]);
}

void Options::FindPP(bool status) {
    if (Engine::PostProcessVolume* volume = _vol.Get()) volume->Owner().SetActive(status);
}

const std::string& Options::DialogueFont(int row) const {
    const std::string_view font = Language(row).font;
    // The fields carry the names of the fonts the line table names.
    if (font == "arabic") return arabic;
    if (font == "korean") return korean;
    if (font == "japanese") return japanese;
    if (font == "chinese") return chinese;
    if (font == "russian") return russian;
    if (font == "thai") return thai;
    if (font == "persian") return persian;
    if (font == "greek") return greek;
    if (font == "hindi") return hindi;
    if (font == "mongol") return mongol;
    if (font == "bulgarian") return bulgarian;
    // A font name that matches none of the above ends up here, so a row still gets a font.
    return latin;
}

void Options::UpdateTextFont() {
    Engine::SceneObject* dialogue = Engine::SceneObject::Find("Dialogue");
    if (!dialogue) return;
    Engine::TextLabel* text = dialogue->GetComponentInChildren<Engine::TextLabel>(true);
    if (!text) return;
    // The dropdown's row, which may be ahead of the stored one while a choice is applied.
    const int row = langDrop
                        ? langDrop->Value()
                        : Settings::GetInt(SettingsKeys::Language, SettingsKeys::LanguageDefault);
    text->SetFont(DialogueFont(row));
    text->SetFontSize(static_cast<float>(Language(row).dialogueFontSize));
}

void Options::HandleDropDown() {
    // Stored before the callback, so a listener that reads the setting finds the new row.
    Settings::SetInt(SettingsKeys::Language, langDrop->Value());
    if (!active) return;
    UpdateTextFont();
    if (langChangedCallback.HasListeners()) langChangedCallback.Invoke();
}

void Options::Resume() {
    // The panel, cursor, clock and volume come first because HudAdPacing throws without a HUD; by
    // then the game is already running again.
    optionsPanel->SetActive(false);
    Input::SetCursorLock(true);
    Engine::Time::SetTimeScale(1);
    FindPP(true);
    // A full interval before the next forced interstitial; no ad now.
    WatchAdController& pacing = HudAdPacing();
    pacing.AdTimer = pacing.ForceAdTime;
}

void Options::Home() {
    // The delay has to be 0: it counts game time, which stands still at the pause's time scale of
    // 0.
    SceneLoad("MainMenu", 0);
    WatchAdController& pacing = HudAdPacing();
    pacing.AdTimer = pacing.ForceAdTime;
}

void Options::Exit() {
    Engine::Application::Quit();
}

void Options::PrivacyOptions() {
    TrevikAds::GDPRManager* consent = TrevikAds::GDPRManager::Instance();
    if (!consent) {
        Engine::Log::Info("No Ads");
        return;
    }
    consent->ShowPolicy();
}

void Options::ResetConsent() {
    if (TrevikAds::GDPRManager* consent = TrevikAds::GDPRManager::Instance()) {
        consent->ResetConsentInformation();
        Engine::Log::Info("Consent: the stored answer is forgotten; the next start asks again");
    }
}

void Options::ShowConsentControls() {
    // The ads root comes a frame after the first scene, and not at all without ads: asked
    // while the panel is up rather than once at start.
    const bool ads = TrevikAds::GDPRManager::Instance() != nullptr;
    if (privacyButton && privacyButton->ActiveSelf() != ads) privacyButton->SetActive(ads);
    const bool debug = ads && debugControlsShown;
    if (debugControls && debugControls->ActiveSelf() != debug) debugControls->SetActive(debug);
}

void Options::ShowValues() {
    char text[32];
    if (sensitivityValue) {
        std::snprintf(text, sizeof text, "%ld",
                      std::lround(Settings::GetFloat(SettingsKeys::Mouse,
                                                     SettingsKeys::MouseDefaultOptions)));
        sensitivityValue->SetText(text);
    }
    if (brightnessValue) {
        // The share of its range, which a player reads at once, rather than the raw 0 to 0.1.
        const float b =
            Settings::GetFloat(SettingsKeys::Brightness, SettingsKeys::BrightnessDefault);
        const long percent = std::lround(std::clamp(b / BrightnessMax, 0.0f, 1.0f) * 100);
        LocalizedText::Show(*brightnessValue, "options.percent",
                            {{"percent", std::to_string(percent)}});
    }
    ShowFilterValue();
}

int Options::ShownFilter() const {
    // The filter picker puts its profiles on the volume without storing a choice: the label
    // follows what the volume shows when that is one of ours.
    if (const Engine::PostProcessVolume* volume = _vol.Get()) {
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i] && filters[i] == volume->Profile()) return static_cast<int>(i);
    }
    return Settings::GetInt(SettingsKeys::Filter, SettingsKeys::FilterDefault);
}

void Options::ShowFilterValue() {
    if (!filterValue) return;
    const std::string text = std::to_string(ShownFilter() + 1);
    if (filterValue->Text() != text) filterValue->SetText(text);
}

}  // namespace Dusklore
