#pragma once
// Plays one named sound effect at a time on its object's audio source, once or looped. A new
// call replaces whatever the source was playing. Effects live under "Sounds/SFX/".

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"

namespace Dusklore {

class SfxManager : public Engine::Component {
public:
    void Awake() override;

    void PlaySound(const std::string& clipName);
    void PlaySoundLoop(const std::string& clipName);
    void Stop();

    Engine::AudioSource* Source() const { return _source.Get(); }

private:
    void Play(const std::string& clipName, bool loop);
    Engine::Ref<Engine::AudioSource> _source;
};

}  // namespace Dusklore
