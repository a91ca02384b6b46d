/*
 * Keeps the enabled cameras in one shared list, picks the main one from it, and turns a camera's
 * fields and transform into the description used for drawing. OnEnable adds to the list that Main
 * and Enabled read, so a disabled camera is never picked.
 */
#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/EnabledList.h"
#include "platform/rig/CameraBrain.h"

namespace Engine {
namespace {
EnabledList<Camera>& Cameras() {
    static EnabledList<Camera> list;
    return list;
}
}  // namespace

float Camera::EffectiveFieldOfView() const {
    const CameraBrain* brain = GetComponent<CameraBrain>();
    if (brain && brain->IsActiveAndEnabled() && brain->IsDriving())
        return brain->Output().fieldOfView;
    return fieldOfView;
}

bool Camera::SeesLayer(int layer) const {
    // A shift by a negative count or by 32 and more is undefined, so such layers count as unseen.
    // With a mask of 5 (binary 101), layers 0 and 2 are seen.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<uint32_t>(cullingMask) >> layer) & 1u;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    Mat4 pose = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(pose);
}

CameraDesc Camera::Describe(float aspect) const {
    CameraDesc d;
    d.view = ViewMatrix();
    d.fovDegrees = EffectiveFieldOfView();
    d.nearPlane = nearClip;
    d.farPlane = farClip;
    d.aspect = aspect;
    d.clearColor = clearColor;
    return d;
}

Camera* Camera::Main() {
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    for (Camera* c : Cameras().Items()) {
        // The strict comparison keeps the earlier of equals: depths 0, 2, 2 pick the second
        // camera.
        if (!any || c->depth > any->depth) any = c;
        if (c->Owner().CompareTag(MainTag) && (!tagged || c->depth > tagged->depth)) tagged = c;
    }
    return tagged ? tagged : any;
}

const std::vector<Camera*>& Camera::Enabled() {
    return Cameras().Items();
}

Camera::~Camera() {
    Cameras().Remove(this);
}

void Camera::OnEnable() {
    Cameras().Add(this);
}

void Camera::OnDisable() {
    Cameras().Remove(this);
}

}  // namespace Engine
