/*
 * Steps and toggles the stored settings from button presses and keeps the labels equal to them.
 * The stored values are the only source: a button handler writes one and then has ShowValues read
 * them all back. Update takes the same snapshot every frame and redraws only when it differs from
 * the last one shown.
 */
#include "game/menus/DesktopOptions.h"

#include <cmath>
#include <string>

#include "game/dialogue/LocalizedText.h"
#include "game/framework/DesktopSettings.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {
namespace {

namespace Keys = SettingsKeys;

// Rounding to a whole number hides float error: a stored 0.29999 reads as 30, not 29.
long Percent(const char* key) {
    return std::lround(DesktopSettings::Volume(key) * 100);
}

// An unassigned label is skipped, so a panel may leave out a row.
void ShowPercent(const Engine::Ref<Engine::TextLabel>& label, long percent) {
    if (label)
        LocalizedText::Show(*label, "options.percent", {{"percent", std::to_string(percent)}});
}

void ShowOnOff(const Engine::Ref<Engine::TextLabel>& label, bool on) {
    if (label) LocalizedText::Show(*label, on ? "options.on" : "options.off");
}

}  // namespace

void DesktopOptions::OnEnable() {
    ShowValues();
}

void DesktopOptions::Update() {
    // The window switches full screen with F11 by itself, and a language change renames On
    // and Off: the labels follow whatever changed.
    if (Stored() != shown_) ShowValues();
}

DesktopOptions::Shown DesktopOptions::Stored() {
    Shown s;
    s.master = Percent(Keys::MasterVolume);
    s.music = Percent(Keys::MusicVolume);
    s.effects = Percent(Keys::EffectsVolume);
    s.fullScreen = DesktopSettings::Flag(Keys::FullScreen, Keys::FullScreenDefault);
    s.vsync = DesktopSettings::Flag(Keys::Vsync, Keys::VsyncDefault);
    s.invertY = DesktopSettings::Flag(Keys::InvertMouseY, Keys::InvertMouseYDefault);
    // No row here shows the language; it is in the snapshot so that switching it makes the
    // comparison in Update fail and the texts are looked up again.
    s.language = Engine::Settings::GetInt(Keys::Language, Keys::LanguageDefault);
    return s;
}

void DesktopOptions::ShowValues() {
    // Kept before the labels are filled, so that Update compares against what they were drawn from
    // and does not redraw a button's change a second time.
    shown_ = Stored();
    ShowPercent(masterValue, shown_.master);
    ShowPercent(musicValue, shown_.music);
    ShowPercent(effectsValue, shown_.effects);
    ShowOnOff(fullScreenValue, shown_.fullScreen);
    ShowOnOff(vsyncValue, shown_.vsync);
    ShowOnOff(invertYValue, shown_.invertY);
}

void DesktopOptions::MasterDown() {
    DesktopSettings::StepVolume(Keys::MasterVolume, -1);
    ShowValues();
}
void DesktopOptions::MasterUp() {
    DesktopSettings::StepVolume(Keys::MasterVolume, +1);
    ShowValues();
}
void DesktopOptions::MusicDown() {
    DesktopSettings::StepVolume(Keys::MusicVolume, -1);
    ShowValues();
}
void DesktopOptions::MusicUp() {
    DesktopSettings::StepVolume(Keys::MusicVolume, +1);
    ShowValues();
}
void DesktopOptions::EffectsDown() {
    DesktopSettings::StepVolume(Keys::EffectsVolume, -1);
    ShowValues();
}
void DesktopOptions::EffectsUp() {
    DesktopSettings::StepVolume(Keys::EffectsVolume, +1);
    ShowValues();
}
void DesktopOptions::ToggleFullScreen() {
    // The default passed here must be the one Stored() uses, or a setting never stored could
    // toggle from another state than the label showed.
    DesktopSettings::ToggleFlag(Keys::FullScreen, Keys::FullScreenDefault);
    ShowValues();
}
void DesktopOptions::ToggleVsync() {
    DesktopSettings::ToggleFlag(Keys::Vsync, Keys::VsyncDefault);
    ShowValues();
}
void DesktopOptions::ToggleInvertY() {
    DesktopSettings::ToggleFlag(Keys::InvertMouseY, Keys::InvertMouseYDefault);
    ShowValues();
}

}  // namespace Dusklore
