#pragma once
// Keeps the sound at the player's volumes: every frame, before the sounds are mixed, the
// stored master, music and effects volumes go to the audio system, so a change in the
// options is heard in the same frame, whoever made it, and a new scene starts at them.

#include "platform/core/Runtime.h"

namespace Dusklore {

class PlayerVolumes final : public Engine::Subsystem {
public:
    void OnAfterUpdate() override;
};

void AddPlayerVolumes(Engine::Runtime& runtime);

}  // namespace Dusklore
