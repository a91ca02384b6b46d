/*
 * Runs four shader passes over a picture, the first three into pooled targets of the picture's
 * size and the last into the caller's framebuffer. The constructor builds every program up front,
 * so Run only draws. Floats given to SetFloat are kept by name and sent to each pass on every run.
 * BlurTintPasses supplies one ready set of shaders: desaturate, blur across, blur down, then tint
 * and darken the edges.
 */
#include "platform/render/FullScreenEffect.h"

#include <stdexcept>

#include "platform/render/GlProgram.h"

namespace Engine {

struct FullScreenEffect::Impl {
    std::array<GlProgram, PassCount> programs;
    GLuint emptyVao = 0;
};

FullScreenEffect::FullScreenEffect(RenderTargetPool& pool,
                                   const std::array<std::string, PassCount>& passes)
    : pool_(pool), impl_(std::make_unique<Impl>()) {
    for (int i = 0; i < PassCount; ++i) {
        std::string error = impl_->programs[i].Build("full-screen effect pass " + std::to_string(i),
                                                     kFullScreenVertexShader, passes[i]);
        if (!error.empty()) throw std::runtime_error(error);
    }
    // Made after the builds because a constructor that throws never runs the destructor, so an
    // array made earlier would stay undeleted.
    glGenVertexArrays(1, &impl_->emptyVao);
}

FullScreenEffect::~FullScreenEffect() {
    if (impl_->emptyVao) glDeleteVertexArrays(1, &impl_->emptyVao);
}

void FullScreenEffect::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
}

bool FullScreenEffect::Run(uint32_t sourceTexture, int width, int height, RenderTargetFormat format,
                           uint32_t destFramebuffer, int destWidth, int destHeight, float time) {
    // Nothing here turns these back on, so later drawing that needs them must enable them itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    auto draw = [&](int pass, GLuint from, GLuint intoFramebuffer, int w, int h) {
        GlProgram& program = impl_->programs[pass];
        glBindFramebuffer(GL_FRAMEBUFFER, intoFramebuffer);
        glViewport(0, 0, w, h);
        program.Use();
        program.Set("uSource", 0);
        // One texel of the source, not of the target: the last pass may draw at another size but
        // still reads a width by height picture.
        program.Set("uTexelSize", glm::vec2(1.0f / width, 1.0f / height));
        program.Set("uTime", time);
        // A name never set keeps the default written in the shader, such as 2.0 for uBlurRadius.
        for (const auto& [name, value] : floats_) program.Set(name, value);
        glBindTexture(GL_TEXTURE_2D, from);
        DrawFullScreenTriangle(impl_->emptyVao);
    };

    RenderTarget t1 = pool_.Acquire(width, height, format);
    if (!t1.Valid()) return false;
    draw(0, sourceTexture, t1.framebuffer, width, height);

    RenderTarget t2 = pool_.Acquire(width, height, format);
    // A failed acquire hands back the target still held. The destination is written only by the
    // last pass, so it is untouched when Run returns false.
    if (!t2.Valid()) {
        pool_.Release(t1);
        return false;
    }
    draw(1, t1.texture, t2.framebuffer, width, height);
    // Given back only once pass 1 has read it, and before t3 is acquired, so the pool can hand the
    // same target out again.
    pool_.Release(t1);

    RenderTarget t3 = pool_.Acquire(width, height, format);
    if (!t3.Valid()) {
        pool_.Release(t2);
        return false;
    }
    draw(2, t2.texture, t3.framebuffer, width, height);
    pool_.Release(t2);

    draw(3, t3.texture, destFramebuffer, destWidth, destHeight);
    pool_.Release(t3);
    return true;
}

std::array<std::string, FullScreenEffect::PassCount> FullScreenEffect::BlurTintPasses() {
    // The version line has to come first in a GLSL source, so each pass starts with this head.
    const std::string head = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexelSize;
uniform float uTime;
out vec4 fragColor;
)";
    // The centre weight plus twice the other four comes to 1, so brightness is kept. A radius of 2
    // spaces the taps one texel apart, reaching 4 texels each way; a radius of 0 reads the same
    // spot nine times and leaves the picture as it was.
    const std::string blur = R"(
uniform float uBlurRadius = 2.0;
vec4 Blur(vec2 axis) {
    // Nine taps of a Gaussian whose width follows the radius.
    const float w[5] = float[](0.2270270, 0.1945946, 0.1216216, 0.0540541, 0.0162162);
    vec2 stepUv = axis * uTexelSize * max(uBlurRadius, 0.0) * 0.5;
    vec4 sum = texture(uSource, vUv) * w[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(uSource, vUv + stepUv * float(i)) * w[i];
        sum += texture(uSource, vUv - stepUv * float(i)) * w[i];
    }
    return sum;
}
)";
    // The order here is the order Run draws in. Blurring along one axis and then the other takes
    // 18 reads per pixel where a square kernel would take 81. In the last pass r is 0 at the
    // centre and 1 in the corners, so a vignette of 0.4 leaves the corners at 0.6 of their
    // brightness.
    return {
        head + R"(
uniform float uDesaturate = 0.6;
void main() {
    vec4 c = texture(uSource, vUv);
    float luma = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    fragColor = vec4(mix(c.rgb, vec3(luma), clamp(uDesaturate, 0.0, 1.0)), c.a);
}
)",
        head + blur + "void main() { fragColor = Blur(vec2(1.0, 0.0)); }\n",
        head + blur + "void main() { fragColor = Blur(vec2(0.0, 1.0)); }\n",
        head + R"(
uniform float uTintR = 1.0;
uniform float uTintG = 0.92;
uniform float uTintB = 0.8;
uniform float uVignette = 0.4;
void main() {
    vec4 c = texture(uSource, vUv);
    float r = length(vUv - 0.5) * 1.4142;
    float edge = 1.0 - clamp(uVignette, 0.0, 1.0) * smoothstep(0.3, 1.0, r);
    fragColor = vec4(c.rgb * vec3(uTintR, uTintG, uTintB) * edge, c.a);
}
)",
    };
}

}  // namespace Engine
