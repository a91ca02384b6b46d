#pragma once
// A four-pass picture effect a camera carries: on the main camera's object, the render
// system runs the passes of `material` on the camera's picture before the filter profile,
// through temporary targets of the picture's size, at most two alive at once, each given back
// as soon as the next pass has read it (see FullScreenEffect). The material's floats reach
// every pass that declares a uniform of that name, frame by frame, so game code tunes the
// look with material->SetFloat.
//
// Without a window nothing is drawn. A material whose passes cannot be had (unknown shader,
// missing file, a pass that does not compile) logs one error and the picture goes without.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/MaterialAsset.h"

namespace Engine {

class CameraEffect : public Component {
public:
    std::shared_ptr<MaterialAsset> material;
};

}  // namespace Engine
