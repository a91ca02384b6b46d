#pragma once
// A material as a shared data asset ("Materials/Brightness", "Materials/Wallpaper"): the
// surface a mesh renderer draws with, the named float parameters game code sets, and, for
// materials that restyle a whole picture, the four passes a CameraEffect runs.
//
//   {"asset": "Material", "fields": {"color": "#C8B89AFF", "texture": "wallpaper",
//                                     "floats": {"_Brightness": 0}, "shader": "BlurTint"}}
//
// One asset is shared by everything that names it (resources are cached), so SetFloat on it
// changes every user at once: the options screen sets "_Brightness" on the brightness
// material and the next frame's picture follows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/render/RenderTypes.h"

namespace Engine {

class MaterialAsset final : public Asset {
public:
    static constexpr int PassCount = 4;

    Material surface;
    // A built-in four-pass picture effect by name ("BlurTint"), or empty.
    std::string shader;
    // Or four fragment shaders by resource path (".frag" files under resources/), which win
    // over `shader` when given.
    std::vector<std::string> passes;

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name, float fallback = 0) const;
    bool HasFloat(const std::string& name) const;

    // Whether the material describes a four-pass effect at all.
    bool HasPasses() const { return !passes.empty() || !shader.empty(); }
    // The GLSL of the four passes; false with the reason when the shader is unknown or a
    // pass file is missing.
    bool PassSources(std::array<std::string, PassCount>& out, std::string& error) const;

    // The shader names `shader` accepts.
    static std::vector<std::string> BuiltInShaders();
};

}  // namespace Engine
