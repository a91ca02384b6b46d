#pragma once
// The four-pass picture effect a camera of ours can carry: the camera's image goes through
// the passes 0 to 3 of `mat` before the filter profile, each pass into a temporary target of
// the image's size with no depth buffer, never more than two of them held at once (the
// render module does the drawing; see CameraEffect). Authored as
//
//   {"type": "GraBlit", "fields": {"mat": "Materials/Dream"}}
//
// on the main camera; its floats reach the passes every frame, so a script can tune it.

#include "platform/render/CameraEffect.h"

namespace Dusklore {

class GraBlit : public Engine::CameraEffect {
public:
    Engine::MaterialAsset* Mat() const { return material.get(); }
};

}  // namespace Dusklore
