#pragma once
// A four-pass full-screen image effect, the kind a camera carries to restyle its picture.
// Run() draws the source through three temporary targets of the source's size and format
// into the destination:
//   source -(pass 0)-> t1 -(pass 1)-> t2 -(pass 2)-> t3 -(pass 3)-> destination
// taking each temporary from the pool just before it is drawn into and giving it back as
// soon as the next pass has read it, so never more than two are out at once.
//
// A pass is a GLSL 330 core fragment shader that may use
//   in vec2 vUv;                  0..1 over the target, v = 0 at the bottom row
//   uniform sampler2D uSource;    the previous pass's picture (texture unit 0)
//   uniform vec2 uTexelSize;      1 / size of the source in pixels
//   uniform float uTime;          seconds, as passed to Run
//   out vec4 fragColor;
// plus any float uniforms of its own, set with SetFloat. Needs the GL context current.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/render/RenderTargetPool.h"

namespace Engine {

class FullScreenEffect {
public:
    static constexpr int PassCount = 4;

    // Throws std::runtime_error naming the pass when one does not compile.
    FullScreenEffect(RenderTargetPool& pool, const std::array<std::string, PassCount>& passes);
    ~FullScreenEffect();
    FullScreenEffect(const FullScreenEffect&) = delete;
    FullScreenEffect& operator=(const FullScreenEffect&) = delete;

    // The house effect: desaturate ("uDesaturate", 0..1), blur across, blur down
    // ("uBlurRadius" in pixels), then tint ("uTintR/G/B") and darken the edges ("uVignette").
    static std::array<std::string, PassCount> BlurTintPasses();

    // Sets a float uniform on every pass that declares it; kept for later runs.
    void SetFloat(const std::string& name, float value);

    // `destFramebuffer` 0 is the window. Leaves depth test, blending and culling off and
    // the destination bound. False when a temporary could not be had; nothing is drawn then.
    bool Run(uint32_t sourceTexture, int width, int height, RenderTargetFormat format,
             uint32_t destFramebuffer, int destWidth, int destHeight, float time = 0);

    RenderTargetPool& Pool() { return pool_; }

private:
    struct Impl;
    RenderTargetPool& pool_;
    std::unique_ptr<Impl> impl_;
    std::map<std::string, float> floats_;
};

}  // namespace Engine
