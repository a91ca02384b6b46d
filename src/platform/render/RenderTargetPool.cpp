/*
 * Recycles colour framebuffers between an idle list and an in-use list, so passes that repeat a
 * size and format create GL objects only when no idle match exists. Acquire takes a match or
 * builds a target, Release moves it back to idle, and Trim deletes just the idle ones. The
 * counters follow each successful move.
 */
#include "platform/render/RenderTargetPool.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Engine {

// Trim covers only idle targets, so those still out are deleted here too; copies a caller keeps
// then name dead GL objects.
RenderTargetPool::~RenderTargetPool() {
    Trim();
    for (const auto& t : inUse_) Destroy(t);
}

RenderTarget RenderTargetPool::Acquire(int width, int height, RenderTargetFormat format) {
    auto match = std::find_if(idle_.begin(), idle_.end(), [&](const RenderTarget& t) {
        return t.width == width && t.height == height && t.format == format;
    });
    RenderTarget target;
    // A reused target still holds its last pass's pixels, and new storage starts undefined, so
    // callers must clear or overwrite it.
    if (match != idle_.end()) {
        target = *match;
        idle_.erase(match);
    } else {
        target.width = width;
        target.height = height;
        target.format = format;
        GLuint tex = 0, fbo = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        bool half = format == RenderTargetFormat::Rgba16F;
        glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, width, height, 0, GL_RGBA,
                     half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Building leaves framebuffer 0 bound while reuse changes no binding, so callers must bind
        // the target themselves.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        target.framebuffer = fbo;
        target.texture = tex;
        // Returning before the counters change keeps a failed attempt out of the statistics.
        if (!complete) {
            Destroy(target);
            return {};
        }
        ++stats_.created;
    }
    inUse_.push_back(target);
    ++stats_.acquired;
    ++stats_.alive;
    stats_.peakAlive = std::max(stats_.peakAlive, stats_.alive);
    return target;
}

bool RenderTargetPool::Release(const RenderTarget& target) {
    // Matched by framebuffer name alone; the zero test rejects the invalid target a failed Acquire
    // returns.
    auto it = std::find_if(inUse_.begin(), inUse_.end(), [&](const RenderTarget& t) {
        return t.framebuffer == target.framebuffer && target.framebuffer != 0;
    });
    if (it == inUse_.end()) return false;
    idle_.push_back(*it);
    inUse_.erase(it);
    ++stats_.released;
    --stats_.alive;
    return true;
}

void RenderTargetPool::Trim() {
    for (const auto& t : idle_) Destroy(t);
    idle_.clear();
}

void RenderTargetPool::Destroy(const RenderTarget& target) {
    GLuint fbo = target.framebuffer, tex = target.texture;
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
}

}  // namespace Engine
