#pragma once
// The options screen, in two roles chosen by `active`:
//  - off: the options panel of the main menu. Only the language choice (recorded) and the
//    brightness keys work.
//  - on: the pause menu of a chapter. Escape opens and closes the panel (paused means time
//    scale 0, cursor free, ad countdown off, filter volume hidden), the language choice
//    also switches the dialogue font, and keys 1/2 (look sensitivity), 3/4 (brightness)
//    and 5 (next filter) work. Every key has a button on the panel too.
//
// Settings it keeps (written at once on every change): "language" 0..32, "brightness"
// 0..0.1 in steps of 0.01 (single precision), "mouse" 0..100 in steps of 1 (7 when never
// set), "filter" 0..3 cycling. A step is clamped before it is stored, so no key takes a
// value out of its range. At most one of the keys 1 to 5 acts in a frame, the first of them.
//
// Closing with Escape or Resume shows the filter volume again; Resume also restarts the ad
// countdown's full interval; Home loads the main menu without a wait. The filter label shows
// the filter on the volume, whichever route (key 5, the panel or the picker) put it there.
//
// The language list shows the line table's 33 rows, each in its own name and script, unless
// the scene authors its entries; without an authored brightness material the renderer's
// default one ("Materials/Brightness") is used, so the picture and the setting agree.
//
// Both screens carry a "Privacy options" button that brings the consent library's privacy
// options form up again (hidden in a run without the ads framework), and, in a run started
// with --debug, a "Reset consent" control that forgets the stored answer so that the next
// start asks again. While the pause panel is up the game stays still, whatever ran on top of
// it (a full-screen ad, the privacy form) set the time scale to when it ended.
//
// Put it on an object that stays shown while the panel is hidden: the panel is `optionsPanel`.

#include <memory>
#include <string>
#include <vector>

#include "game/menus/MenuScreen.h"
#include "platform/core/Event.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PostProfileAsset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class Options : public MenuScreen {
public:
    static constexpr float BrightnessStep = 0.01f;
    static constexpr float BrightnessMax = 0.1f;
    static constexpr float SensitivityMax = 100;
    static constexpr int FilterCount = 4;

    Engine::Ref<Engine::SceneObject> optionsPanel;
    bool active = false;
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::Dropdown> langDrop;
    std::string latin = "latin";
    std::string arabic = "arabic";
    std::string korean = "korean";
    std::string japanese = "japanese";
    std::string chinese = "chinese";
    std::string russian = "russian";
    std::string thai = "thai";
    std::string persian = "persian";
    std::string greek = "greek";
    std::string hindi = "hindi";
    std::string mongol = "mongol";
    std::string bulgarian = "bulgarian";
    Engine::Event<> langChangedCallback;
    std::shared_ptr<Engine::MaterialAsset> filter;
    std::vector<std::shared_ptr<Engine::PostProfileAsset>> filters;
    // Optional labels that show the current values on the panel.
    Engine::Ref<Engine::TextLabel> sensitivityValue;
    Engine::Ref<Engine::TextLabel> brightnessValue;
    Engine::Ref<Engine::TextLabel> filterValue;
    // The privacy options button, and the debugging controls shown only with --debug.
    Engine::Ref<Engine::SceneObject> privacyButton;
    Engine::Ref<Engine::SceneObject> debugControls;

    // Set from the command line (--debug) before the first scene.
    static inline bool debugControlsShown = false;

    void Start() override;
    void Update() override;
    // Losing the window's focus in play (no cutscene running) opens the pause menu; it stays
    // open when the focus comes back.
    void OnApplicationFocus(bool focused) override;

    void Resume();
    void Home();
    void Exit();
    void HandleDropDown();
    void UpdateTextFont();
    void UpdateBrightness();
    void UpdateFilter();
    void FindPP(bool status);

    // The panel's buttons for what the keys do; they work in both roles. TogglePause is
    // Escape's button (touch screens have no Escape) and works only in-game.
    void SensitivityDown() { StepSensitivity(-1); }
    void SensitivityUp() { StepSensitivity(+1); }
    void BrightnessDown() { StepBrightness(-BrightnessStep); }
    void BrightnessUp() { StepBrightness(+BrightnessStep); }
    void NextFilter();
    void TogglePause();
    // The privacy options form of the consent library; the reset of its stored answer.
    void PrivacyOptions();
    void ResetConsent();

    // The font field a language row's dialogue uses.
    const std::string& DialogueFont(int row) const;

private:
    void StepSensitivity(float step);
    void StepBrightness(float step);
    void FillLanguageList();
    void ShowValues();
    void ShowFilterValue();
    void ShowConsentControls();
    // The filter the volume shows (0 to 3), else the stored one.
    int ShownFilter() const;

    Engine::Ref<Engine::PostProcessVolume> _vol;
};

}  // namespace Dusklore
