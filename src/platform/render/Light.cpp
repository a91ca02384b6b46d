/*
 * Describes a light as a plain LightDesc for the frame and keeps the list of enabled lights, which
 * OnEnable joins and OnDisable and the destructor leave.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/render/EnabledList.h"

namespace Engine {
namespace {
EnabledList<Light>& Lights() {
    static EnabledList<Light> list;
    return list;
}
}  // namespace

LightDesc Light::Describe() const {
    LightDesc d;
    d.type = type;
    d.color = Vec3(color);
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    d.position = GetTransform().Position();
    d.direction = GetTransform().Forward();
    d.flickerAmount = flickerAmount;
    d.flickerSpeed = flickerSpeed;
    d.flickerSeed = flickerSeed;
    return d;
}

const std::vector<Light*>& Light::Enabled() {
    return Lights().Items();
}

// The list holds raw pointers, so a light must leave it before its memory goes.
Light::~Light() {
    Lights().Remove(this);
}

void Light::OnEnable() {
    Lights().Add(this);
}

void Light::OnDisable() {
    Lights().Remove(this);
}

}  // namespace Engine
