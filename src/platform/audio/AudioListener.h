#pragma once
// The ears of the scene, put on the view camera. 3D sources are heard from its position and
// facing. With several active listeners the first one found is used; with none, 3D sources
// are heard as if they were 2D (and the audio system warns once).

#include "platform/core/Component.h"

namespace Engine {

class AudioListener final : public Component {};

}  // namespace Engine
