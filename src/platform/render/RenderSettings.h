#pragma once
// The scene's air and light: the ambient colour (from above; below is darker), the fog, and
// which material's "_Brightness" brightens the final picture. One per scene; with several
// enabled the first enabled wins, with none the picture gets a faint cool ambient, no fog,
// and the brightness of the resource "Materials/Brightness" if the game has one.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class RenderSettings final : public Component {
public:
    Color ambientColor{0.05f, 0.05f, 0.07f, 1};  // sRGB
    FogMode fogMode = FogMode::None;
    Color fogColor{0, 0, 0, 1};  // sRGB
    float fogDensity = 0.05f;    // exponential modes, per metre
    float fogStart = 5;          // linear mode
    float fogEnd = 50;
    // None: the resource "Materials/Brightness".
    std::shared_ptr<MaterialAsset> brightnessMaterial;

    FogDesc Fog() const;

    static RenderSettings* Active();

    ~RenderSettings() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
