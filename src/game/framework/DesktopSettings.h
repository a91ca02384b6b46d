#pragma once
// Reading and stepping the desktop game's own settings (see SettingsKeys): what is stored is
// read back within its range whatever the file says, and a step is clamped and rounded to its
// grid before it is stored, so ten steps down from full volume are exactly silence.

#include <string>

namespace Dusklore::DesktopSettings {

inline constexpr float VolumeStep = 0.1f;

// A volume setting (master, music, effects), 0..1.
float Volume(const std::string& key);
// Moves the volume by `steps` of VolumeStep, stores it and returns it.
float StepVolume(const std::string& key, int steps);

// An on/off setting; anything but 0 is on.
bool Flag(const std::string& key, int defaultValue);
void SetFlag(const std::string& key, bool on);
// Switches the setting and returns its new state.
bool ToggleFlag(const std::string& key, int defaultValue);

}  // namespace Dusklore::DesktopSettings
