/*
 * Reads and writes volumes and on/off flags in the settings store. Nothing is cached: stepping and
 * toggling read the stored value, write the new one back and return it.
 */
#include "game/framework/DesktopSettings.h"

#include <algorithm>
#include <cmath>

#include "game/framework/SettingsKeys.h"
#include "platform/core/Settings.h"

namespace Dusklore::DesktopSettings {
namespace {

constexpr int kStepsInFull = 10;  // 1 / VolumeStep

}  // namespace

float Volume(const std::string& key) {
    const float v = Engine::Settings::GetFloat(key, SettingsKeys::VolumeDefault);
    // std::clamp would let NaN through, so non-finite values become the default first.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : SettingsKeys::VolumeDefault;
}

float StepVolume(const std::string& key, int steps) {
    // Counting in whole tenths stops rounding errors from building up: a stored 0.34 stepped by 1
    // rounds to 3, becomes 4 and is saved as 0.4.
    const long onGrid = std::lround(Volume(key) * kStepsInFull) + steps;
    const float v = static_cast<float>(std::clamp(onGrid, 0L, long{kStepsInFull})) / kStepsInFull;
    Engine::Settings::SetFloat(key, v);
    return v;
}

bool Flag(const std::string& key, int defaultValue) {
    return Engine::Settings::GetInt(key, defaultValue) != 0;
}

void SetFlag(const std::string& key, bool on) {
    Engine::Settings::SetInt(key, on ? 1 : 0);
}

bool ToggleFlag(const std::string& key, int defaultValue) {
    const bool on = !Flag(key, defaultValue);
    SetFlag(key, on);
    return on;
}

}  // namespace Dusklore::DesktopSettings
