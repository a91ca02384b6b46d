// Renderer cost of the "walk" scene (bench-workloads.md, W2): the floor and 300 boxes of
// w2_layout.csv, lit by a few warm point lights, fogged, seen from the walking player's
// camera, drawn at 1280x720 with Mesa's software GL through SDL's offscreen driver.
// Compared against a bare loop that only clears and swaps, so the ratio is what drawing
// the scene adds on top of presenting a frame.
//
// A sample is the time between the starts of two frames; each frame ends with glFinish so
// it holds the whole of its own drawing instead of handing it to the next one.
//
//   render_frame [--frames N] [--width W] [--height H] [--layout FILE] [--picture FILE]
//   (--picture writes the mid-walk frame as a PNG, for comparing renderer changes by eye
//   and by numbers)

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "FrameStats.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/render/GlRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Engine;

constexpr int kWarmup = 10;
constexpr float kStep = 0.02f;

struct Options {
    int frames = 3000;
    int width = 1280;
    int height = 720;
    std::string layout = std::string(DUSK_SOURCE_DIR) + "/bench/w2_layout.csv";
    std::string picture;
};

using Bench::Summarise;
using Bench::Summary;

// floor and box rows become draw items; trigger volumes are invisible.
std::vector<DrawItem> LoadLayout(const std::string& path, int& boxes) {
    std::ifstream in(path);
    std::vector<DrawItem> items;
    std::string line;
    boxes = 0;
    const TextureKind looks[] = {TextureKind::Wood, TextureKind::Wallpaper, TextureKind::Fabric,
                                 TextureKind::Tiles};
    const glm::vec3 tints[] = {
        {0.75f, 0.6f, 0.45f}, {0.7f, 0.8f, 0.7f}, {0.6f, 0.35f, 0.3f}, {0.85f, 0.85f, 0.9f}};
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream row(line);
        std::string kind, cell;
        std::getline(row, kind, ',');
        float v[7] = {};
        for (float& f : v) {
            std::getline(row, cell, ',');
            f = std::strtof(cell.c_str(), nullptr);
        }
        if (kind != "floor" && kind != "box") continue;
        DrawItem item;
        item.mesh = MeshKind::Box;
        // Turning by yaw about +Y with glm::rotate lands a local (lx, ly, lz) at
        // (cx + lx cos + lz sin, cy + ly, cz - lx sin + lz cos), as the layout defines.
        item.model = glm::translate(glm::mat4(1), {v[0], v[1], v[2]});
        item.model = glm::rotate(item.model, v[6], glm::vec3(0, 1, 0));
        item.model = glm::scale(item.model, {2 * v[3], 2 * v[4], 2 * v[5]});
        if (kind == "floor") {
            item.material.texture = TextureKind::Carpet;
            item.material.textureScale = {100, 100};
            item.material.color = {0.55f, 0.3f, 0.28f, 1};
        } else {
            item.material.texture = looks[boxes % 4];
            item.material.color = glm::vec4(tints[boxes % 4], 1);
            ++boxes;
        }
        items.push_back(item);
    }
    return items;
}

FrameDesc Scene(const std::vector<DrawItem>& items, int width, int height) {
    FrameDesc f;
    f.items = items;
    f.ambientColor = {0.05f, 0.05f, 0.07f};
    f.fog.mode = FogMode::Exponential;
    f.fog.color = {0.03f, 0.03f, 0.05f};
    f.fog.density = 0.06f;
    f.camera.clearColor = glm::vec4(f.fog.color, 1);
    f.camera.aspect = float(width) / height;
    f.camera.fovDegrees = 60;
    f.camera.nearPlane = 0.05f;
    f.camera.farPlane = 120;
    // Lamps hung along the walk, warm, one of them failing.
    for (int i = 0; i < 6; ++i) {
        LightDesc lamp;
        lamp.type = LightType::Point;
        lamp.position = {-50.0f + 20.0f * i, 2.6f, i % 2 ? 3.0f : -3.0f};
        lamp.color = {1.0f, 0.75f, 0.5f};
        lamp.intensity = 2.5f;
        lamp.range = 14;
        lamp.flickerAmount = i == 3 ? 0.4f : 0.0f;
        lamp.flickerSeed = float(i);
        f.lights.push_back(lamp);
    }
    return f;
}

// The W2 player's eye on physics frame k: 2 m/s along +X, looking left and right.
void PlaceCamera(FrameDesc& f, int k) {
    const float pi = 3.14159265f;
    glm::vec3 eye(-60.0f + 2.0f * kStep * k, 0.91f + 0.7f, 0.0f);
    float phi = glm::radians(60.0f) * std::sin(2 * pi * k / 200.0f);
    glm::vec3 look(std::cos(phi), 0, -std::sin(phi));
    f.camera.view = glm::lookAtLH(eye, eye + look, glm::vec3(0, 1, 0));
    f.time = k * kStep;
}

template <typename Body>
std::vector<double> Run(int frames, Body body) {
    std::vector<double> samples;
    samples.reserve(frames);
    Clock::time_point previous{};
    for (int k = 0; k <= kWarmup + frames; ++k) {
        Clock::time_point start = Clock::now();
        if (k > kWarmup)
            samples.push_back(std::chrono::duration<double, std::micro>(start - previous).count());
        previous = start;
        body(k);
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames")
            opt.frames = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--width")
            opt.width = std::max(16, std::atoi(argv[i + 1]));
        else if (a == "--height")
            opt.height = std::max(16, std::atoi(argv[i + 1]));
        else if (a == "--layout")
            opt.layout = argv[i + 1];
        else if (a == "--picture")
            opt.picture = argv[i + 1];
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    SdlWindow window;
    WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.hidden = true;
    wo.vsync = false;
    wo.resizable = false;
    std::string error = window.Open(wo);
    if (!error.empty()) {
        std::fprintf(stderr, "render_frame: %s\n", error.c_str());
        return 1;
    }
    GlRenderer renderer;
    error = renderer.Init();
    if (!error.empty()) {
        std::fprintf(stderr, "render_frame: renderer: %s\n", error.c_str());
        return 1;
    }
    int boxes = 0;
    std::vector<DrawItem> items = LoadLayout(opt.layout, boxes);
    if (boxes != 300 || items.size() != 301) {
        std::fprintf(stderr, "render_frame: %s gave %d boxes (expected 300 and a floor)\n",
                     opt.layout.c_str(), boxes);
        return 1;
    }
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    std::fprintf(stderr, "render_frame: %s, %dx%d, driver %s, hdr %d\n",
                 window.GlDescription().c_str(), w, h, window.VideoDriver().c_str(),
                 renderer.HdrTarget() ? 1 : 0);

    auto bare = Run(opt.frames, [&](int) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0.03f, 0.03f, 0.05f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.SwapBuffers();
        glFinish();
    });

    FrameDesc frame = Scene(items, w, h);
    double drawn = 0, calls = 0;
    double litPixels = 0;
    auto drawnFrames = Run(opt.frames, [&](int k) {
        PlaceCamera(frame, k + 1);
        renderer.Render(frame, w, h);
        if (k > kWarmup) {
            drawn += renderer.Stats().itemsDrawn;
            calls += renderer.Stats().drawCalls;
        }
        // One look at the picture mid-walk, so a black screen cannot pass as fast.
        if (k == kWarmup + opt.frames / 2) {
            PixelImage shot = renderer.ReadPixels();
            for (size_t i = 0; i < shot.rgba.size(); i += 4)
                litPixels += shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2] > 60;
            litPixels /= double(shot.width) * shot.height;
            if (!opt.picture.empty() && !WritePng(shot, opt.picture))
                std::fprintf(stderr, "render_frame: could not write %s\n", opt.picture.c_str());
        }
        window.SwapBuffers();
        glFinish();
    });

    Summary b = Summarise(bare), r = Summarise(drawnFrames);
    // Runs with the rasteriser's thread count set say so in their name.
    const char* threads = std::getenv("LP_NUM_THREADS");
    const std::string name =
        std::string("render_frame") + (threads ? std::string("_threads") + threads : "");
    std::printf(
        "RESULT %s %.1f %.1f bare_median=%.1f,bare_mean=%.1f,ratio=%.2f,p99=%.1f,"
        "max=%.1f,frames=%d,width=%d,height=%d,items_drawn=%.1f,draw_calls=%.1f,lit_fraction=%."
        "3f\n",
        name.c_str(), r.median, r.mean, b.median, b.mean, b.median > 0 ? r.median / b.median : 0.0,
        r.p99, r.max, opt.frames, w, h, drawn / opt.frames, calls / opt.frames, litPixels);
    return litPixels > 0.01 ? 0 : 2;
}
