#pragma once
// A lamp, the moon through a window, a torch: lights the scene from its object's position,
// shining along the object's forward (+Z) for spot and directional lights. Colours are
// authored as a colour picker shows them. Flicker dims the light by up to `flickerAmount`
// of its intensity, smoothly and the same way on every run; lamps with different
// `flickerSeed`s flicker out of step.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class Light final : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};  // sRGB; alpha unused
    float intensity = 1;
    float range = 10;      // metres; point and spot
    float spotAngle = 30;  // spot: full cone, degrees
    float flickerAmount = 0;
    float flickerSpeed = 8;
    float flickerSeed = 0;

    LightDesc Describe() const;

    static const std::vector<Light*>& Enabled();

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
