/*
 * Opens one hidden window and renderer shared by the GL tests, with helpers for pixel statistics
 * and projection. The first Get() opens the window and then the renderer, and the first failure
 * stays in reason_, where empty means ready. Measure, ProjectToImage and LookAt need no context.
 */
#include "GlTestContext.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine::Testing {

GlTestContext& GlTestContext::Get() {
    // Never torn down: closing the last context unloads Mesa's driver, whose own start-up
    // allocations would then show up under the leak checker as leaks of an unknown module.
    static GlTestContext* context = new GlTestContext();
    return *context;
}

GlTestContext::GlTestContext() {
    // The final 0 keeps a driver already set in the environment. This has to precede Open, since
    // SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = kTestWidth;
    options.height = kTestHeight;
    options.hidden = true;
    options.vsync = false;
    reason_ = window_.Open(options);
    if (!reason_.empty()) return;
    reason_ = renderer_.Init();
    if (!reason_.empty()) reason_ = "renderer: " + reason_;
}

RegionStats Measure(const PixelImage& image, Region r) {
    // x from -5 to 200 becomes 0 to 160 on a 160-wide picture.
    r.x0 = std::clamp(r.x0, 0, image.width);
    r.x1 = std::clamp(r.x1, 0, image.width);
    r.y0 = std::clamp(r.y0, 0, image.height);
    r.y1 = std::clamp(r.y1, 0, image.height);
    RegionStats s;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            glm::vec3 c(p[0], p[1], p[2]);
            s.mean += c;
            s.spread += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            ++n;
        }
    // An empty or inverted region visits no pixel, so zeros come back instead of a division by
    // zero.
    if (n == 0) return s;
    s.mean /= float(n);
    s.spread /= float(n);
    s.luma = (s.mean.r + s.mean.g + s.mean.b) / 3;
    return s;
}

glm::vec2 ProjectToImage(const CameraDesc& camera, glm::vec3 world, int width, int height) {
    glm::vec4 clip = camera.ViewProjection() * glm::vec4(world, 1);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // NDC y points up but rows count down: (0, 0) on 160x90 gives (80, 45), and y = 1 gives row 0.
    return {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height};
}

CameraDesc LookAt(glm::vec3 eye, glm::vec3 target, float aspect) {
    CameraDesc c;
    c.view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    c.aspect = aspect;
    c.fovDegrees = 60;
    c.nearPlane = 0.1f;
    c.farPlane = 200;
    return c;
}

}  // namespace Engine::Testing
