#pragma once
// One hidden window with a GL context and a renderer for the whole test program (kept
// until the process ends), on SDL's offscreen driver unless the environment chose another. Tests
// that need GL start with REQUIRE_GL(), which skips (with the reason) when no context can be had.

#include <gtest/gtest.h>

#include <string>

#include "platform/backend/sdl/SdlWindow.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/PixelImage.h"

namespace Engine::Testing {

constexpr int kTestWidth = 160;
constexpr int kTestHeight = 90;

class GlTestContext {
public:
    static GlTestContext& Get();

    bool Available() const { return reason_.empty(); }
    const std::string& Reason() const { return reason_; }
    SdlWindow& Window() { return window_; }
    GlRenderer& Renderer() { return renderer_; }

private:
    GlTestContext();

    SdlWindow window_;
    GlRenderer renderer_;
    std::string reason_;
};

#define REQUIRE_GL()                                                    \
    do {                                                                \
        auto& glContext = ::Engine::Testing::GlTestContext::Get();      \
        if (!glContext.Available()) GTEST_SKIP() << glContext.Reason(); \
        glContext.Window().MakeCurrent();                               \
    } while (0)

// Statistics over a rectangle of an image, in 0..255 units. Rectangles are in image rows
// (y = 0 at the top), clamped to the image.
struct Region {
    int x0, y0, x1, y1;  // half-open
};

struct RegionStats {
    glm::vec3 mean{0};  // per channel
    float luma = 0;     // mean of (r + g + b) / 3
    float spread = 0;   // mean of max - min channel: 0 for grey pixels
};

RegionStats Measure(const PixelImage& image, Region r);
inline RegionStats Measure(const PixelImage& image) {
    return Measure(image, {0, 0, image.width, image.height});
}

// Where a world point lands in image rows (y = 0 at the top) for this camera.
glm::vec2 ProjectToImage(const CameraDesc& camera, glm::vec3 world, int width, int height);

// A camera at `eye` looking at `target`, built the way the scene code builds it.
CameraDesc LookAt(glm::vec3 eye, glm::vec3 target, float aspect = float(kTestWidth) / kTestHeight);

}  // namespace Engine::Testing
