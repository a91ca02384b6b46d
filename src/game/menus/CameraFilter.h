#pragma once
// Marks the scene's filter volume for the picker: on creation it becomes the picker's
// target, so the scene's CameraFilterManager must already be there. The volume is the
// authored one, else the one on its own object.

#include "platform/render/PostProcessVolume.h"

namespace Dusklore {

class CameraFilter : public Engine::Component {
public:
    Engine::Ref<Engine::PostProcessVolume> m_Volume;

    void Awake() override;
    void Start() override;
};

}  // namespace Dusklore
