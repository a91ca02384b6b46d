/*
 * Stores a material's named floats and supplies the GLSL for its picture effect. PassSources tries
 * the listed pass files first and the built-in shader name second. When neither gives sources, it
 * returns false with the reason in `error`.
 */
#include "platform/render/MaterialAsset.h"

#include <fstream>
#include <sstream>

#include "platform/render/FullScreenEffect.h"

namespace Engine {

void MaterialAsset::SetFloat(const std::string& name, float value) {
    surface.floats[name] = value;
}

float MaterialAsset::GetFloat(const std::string& name, float fallback) const {
    return surface.Float(name, fallback);
}

bool MaterialAsset::HasFloat(const std::string& name) const {
    return surface.floats.count(name) != 0;
}

std::vector<std::string> MaterialAsset::BuiltInShaders() {
    return {"BlurTint"};
}

bool MaterialAsset::PassSources(std::array<std::string, PassCount>& out, std::string& error) const {
    if (!passes.empty()) {
        // A wrong count fails at once, even if `shader` names a valid effect: three listed passes
        // never fall back to BlurTint.
        if (passes.size() != PassCount) {
            error = "material '" + path + "' names " + std::to_string(passes.size()) +
                    " passes, an effect has " + std::to_string(PassCount);
            return false;
        }
        // `out` fills as the loop runs, so if pass 2 is not found, entries 0 and 1 are already
        // overwritten; use `out` only after true.
        for (int i = 0; i < PassCount; ++i) {
            auto file = Resources::Find(passes[i], {".frag", ".glsl"});
            if (!file) {
                error = "material '" + path + "': pass " + std::to_string(i) + " '" + passes[i] +
                        "' is not among the resources";
                return false;
            }
            std::ifstream in(*file, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            out[i] = text.str();
        }
        return true;
    }
    if (shader == "BlurTint") {
        out = FullScreenEffect::BlurTintPasses();
        return true;
    }
    error = shader.empty() ? "material '" + path + "' has no passes"
                           : "material '" + path + "': unknown shader '" + shader + "'";
    return false;
}

}  // namespace Engine
