/*
 * Hands the three stored volumes to the audio system after each update, keeping no copy, so
 * whoever changes a setting need not announce it.
 */
#include "game/framework/PlayerVolumes.h"

#include "game/framework/DesktopSettings.h"
#include "game/framework/SettingsKeys.h"
#include "platform/audio/AudioSystem.h"

namespace Dusklore {

void PlayerVolumes::OnAfterUpdate() {
    Engine::AudioSystem* audio = Engine::AudioSystem::Get();
    // Without an audio system the settings are not even read.
    if (!audio) return;
    audio->SetVolumes(DesktopSettings::Volume(SettingsKeys::MasterVolume),
                      DesktopSettings::Volume(SettingsKeys::MusicVolume),
                      DesktopSettings::Volume(SettingsKeys::EffectsVolume));
}

void AddPlayerVolumes(Engine::Runtime& runtime) {
    runtime.AddSubsystem<PlayerVolumes>();
}

}  // namespace Dusklore
