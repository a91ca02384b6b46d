#pragma once
// Registers the audio module's component types (AudioSource, AudioListener) and the WAV
// loader for AudioClip resources. Safe to call twice.

namespace Engine {
class Registry;
void RegisterAudioTypes(Registry& registry);
}  // namespace Engine
