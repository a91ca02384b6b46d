#pragma once
// Fades a mesh in and out: an animation drives `fade` (0 clear .. 1 opaque) and the mesh's
// material turns white with that opacity whenever the value moves. The material is the
// renderer's shared one when it has one, so every mesh using it fades together; an
// unchanged value never touches it.

#include "platform/render/MeshRenderer.h"

namespace Dusklore {

class Fade : public Engine::Component {
public:
    float fade = 0;
    Engine::Ref<Engine::MeshRenderer> render;
    float oldFade = 0;

    void Update() override;
};

}  // namespace Dusklore
