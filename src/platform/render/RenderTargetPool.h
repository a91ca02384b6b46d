#pragma once
// Temporary colour targets (no depth) for full-screen passes. A released target goes back
// to the pool and the next Acquire of the same size and format reuses it, so a pass chain
// that runs every frame allocates nothing after the first frame. The counters say how
// many are out at once, which is what keeps a pass chain honest about its memory.
// Needs the GL context current for Acquire, Trim and destruction.

#include <cstdint>
#include <vector>

namespace Engine {

enum class RenderTargetFormat { Rgba8, Rgba16F };

struct RenderTarget {
    uint32_t framebuffer = 0;
    uint32_t texture = 0;
    int width = 0;
    int height = 0;
    RenderTargetFormat format = RenderTargetFormat::Rgba8;

    bool Valid() const { return framebuffer != 0; }
};

struct RenderTargetPoolStats {
    int alive = 0;      // acquired and not yet released
    int peakAlive = 0;  // most alive at once since construction or ResetPeak
    int64_t acquired = 0;
    int64_t released = 0;
    int created = 0;  // GL targets made (reuse keeps this low)
};

class RenderTargetPool {
public:
    RenderTargetPool() = default;
    ~RenderTargetPool();
    RenderTargetPool(const RenderTargetPool&) = delete;
    RenderTargetPool& operator=(const RenderTargetPool&) = delete;

    // An invalid target when GL cannot make one of that format.
    RenderTarget Acquire(int width, int height, RenderTargetFormat format);
    // False (and nothing changes) for a target this pool did not hand out or got back already.
    bool Release(const RenderTarget& target);

    const RenderTargetPoolStats& Stats() const { return stats_; }
    void ResetPeak() { stats_.peakAlive = stats_.alive; }
    // Deletes the idle targets kept for reuse.
    void Trim();

private:
    static void Destroy(const RenderTarget& target);

    std::vector<RenderTarget> idle_;
    std::vector<RenderTarget> inUse_;
    RenderTargetPoolStats stats_;
};

}  // namespace Engine
