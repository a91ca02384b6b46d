#include "platform/audio/AudioClip.h"
#include "game/framework/SfxManager.h"

namespace Dusklore {

void SfxManager::Awake() { _source = GetComponent<Engine::AudioSource>(); }

void SfxManager::PlaySound(const std::string& clipName) { Play(clipName, false); }

void SfxManager::PlaySoundLoop(const std::string& clipName) { Play(clipName, true); }

void SfxManager::Play(const std::string& clipName, bool loop) {
    // Whatever the loader returns goes to the source; a missing clip plays nothing and the
    // loader has already warned about it.
    _source->loop = loop;
    _source->SetClip(Engine::Resources::Load<Engine::AudioClip>("Sounds/SFX/" + clipName));
    _source->Play();
}

void SfxManager::Stop() { _source->Stop(); }

}  // namespace Dusklore
