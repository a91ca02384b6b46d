#pragma once
// A camera: a view of the scene from its object's transform, looking along the object's
// forward (+Z) with its up (+Y).
//
// The main camera, the one the picture is drawn from, is the enabled camera on an active
// object tagged "MainCamera"; of several, the highest `depth` wins (the first enabled among
// equals). With no tagged camera the highest-depth enabled camera is the main one. Every
// enabled camera counts for visibility ("became visible" means inside any of them), so a
// camera that should see no scene objects, such as the UI camera a canvas is attached to by
// name, is authored with a `cullingMask` of 0.
//
// While a camera rig brain on the same object drives the camera, the field of view is the
// brain's; otherwise it is `fieldOfView`.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class Camera final : public Component {
public:
    static constexpr const char* MainTag = "MainCamera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.05f;  // metres
    float farClip = 200;
    Color clearColor{0.01f, 0.01f, 0.015f, 1};  // sRGB; what shows where nothing is drawn
    int depth = 0;
    int cullingMask = -1;  // bit n set: objects on layer n are seen

    // The field of view in use now (the brain's while it drives).
    float EffectiveFieldOfView() const;
    bool SeesLayer(int layer) const;
    // World to camera space, as CameraDesc::view wants it (scale of the object ignored).
    Mat4 ViewMatrix() const;
    // The view for a viewport of `aspect` (width / height).
    CameraDesc Describe(float aspect) const;

    static Camera* Main();
    static const std::vector<Camera*>& Enabled();

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
