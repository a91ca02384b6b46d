// What the renderer's pictures look like, judged by image statistics rather than exact
// pixels: light falls off, fog swallows distance, the post profile and brightness change
// the picture as the options screen promises, and UI quads land where they are placed.

#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "GlTestContext.h"
#include "platform/render/Frustum.h"
#include "platform/render/FullScreenEffect.h"
#include "platform/render/GlProgram.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RendererShaders.h"

namespace Engine {
namespace {

using Testing::GlTestContext;
using Testing::LookAt;
using Testing::Measure;
using Testing::ProjectToImage;
using Testing::Region;

// The scale applies first and the translation second, so position is not multiplied by scale.
glm::mat4 Place(glm::vec3 position, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1), position), scale);
}

DrawItem Item(MeshKind mesh, glm::vec3 position, glm::vec3 scale, glm::vec3 color,
              bool unlit = false) {
    DrawItem d;
    d.mesh = mesh;
    d.model = Place(position, scale);
    d.material.color = glm::vec4(color, 1);
    d.material.unlit = unlit;
    d.material.roughness = 1;
    return d;
}

LightDesc PointLight(glm::vec3 position, float range, float intensity) {
    LightDesc l;
    l.type = LightType::Point;
    l.position = position;
    l.range = range;
    l.intensity = intensity;
    return l;
}

// A neutral post pass, so tests see the scene and not the house look.
PostProfile Plain() {
    // A profile that is set replaces the renderer's default look. Leaving post empty selects that
    // default, as the saturation test does with reset().
    return PostProfile{};
}

// Holds no items and no lights; tests add their own and replace the camera where they need another
// view. This camera stands on the -Z side and looks toward +Z, so of two things in front of it the
// nearer has the smaller z.
FrameDesc BaseFrame() {
    FrameDesc f;
    f.camera = LookAt({0, 0, -4}, {0, 0, 0});
    f.ambientColor = {0.03f, 0.03f, 0.03f};
    f.post = Plain();
    return f;
}

// A wide grey wall facing the camera at z = 0.9, filling the view.
DrawItem Wall() {
    return Item(MeshKind::Box, {0, 0, 1}, {14, 9, 0.2f}, {0.8f, 0.8f, 0.8f});
}

PixelImage Draw(const FrameDesc& frame) {
    auto& ctx = GlTestContext::Get();
    ctx.Renderer().Render(frame, ctx.Window().DrawableWidth(), ctx.Window().DrawableHeight());
    // GL keeps an error flag until it is read, so an error raised by earlier calls would show up
    // here as well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return ctx.Renderer().ReadPixels();
}

// Right and bottom are exclusive, hence the + 1: p = (80, 45) with r = 1 gives columns 79 to 81
// and rows 44 to 46. Nothing is clamped, so p should lie at least r pixels inside the picture.
Region Around(glm::vec2 p, int r) {
    return {int(p.x) - r, int(p.y) - r, int(p.x) + r + 1, int(p.y) + r + 1};
}

// At a width of 160 this is columns 0 to 52, and RightThird takes 106 to 159.
Region LeftThird(const PixelImage& im) {
    return {0, 0, im.width / 3, im.height};
}
Region RightThird(const PixelImage& im) {
    return {im.width * 2 / 3, 0, im.width, im.height};
}
Region Centre(const PixelImage& im, int r = 6) {
    return {im.width / 2 - r, im.height / 2 - r, im.width / 2 + r, im.height / 2 + r};
}

TEST(GlRendererTest, PointLightIsBrighterNearItsLamp) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.items.push_back(Wall());
    // To the left of the picture: the game's +X is to the right.
    f.lights.push_back(PointLight({-3, 0, 0.3f}, 5, 3));
    PixelImage im = Draw(f);
    ASSERT_EQ(im.width, Testing::kTestWidth);
    float nearLamp = Measure(im, LeftThird(im)).luma;
    float farFromLamp = Measure(im, RightThird(im)).luma;
    // The lamp hangs 0.6 in front of the wall and its range of 5 ends near x = 2, so the far side
    // gets much less light. The + 10 keeps a nearly black picture from passing on the ratio alone.
    EXPECT_GT(nearLamp, farFromLamp * 2 + 10) << nearLamp << " vs " << farFromLamp;

    f.lights.clear();
    float unlit = Measure(Draw(f), LeftThird(im)).luma;
    EXPECT_LT(unlit + 20, nearLamp) << "the light, not the ambient, lit the wall";
}

TEST(GlRendererTest, SpotLightStaysInsideItsCone) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.items.push_back(Wall());
    LightDesc spot = PointLight({0, 0, -1}, 8, 4);
    spot.type = LightType::Spot;
    spot.direction = {0, 0, 1};
    spot.spotAngle = 25;
    f.lights.push_back(spot);
    PixelImage coned = Draw(f);
    // push_back stored a copy, so the light is changed inside the frame and not through spot.
    // Position, range and intensity stay equal, which leaves the cone as the only difference.
    f.lights[0].type = LightType::Point;
    PixelImage round = Draw(f);

    float coneCentre = Measure(coned, Centre(coned)).luma;
    float coneEdge = Measure(coned, LeftThird(coned)).luma;
    float pointEdge = Measure(round, LeftThird(round)).luma;
    EXPECT_GT(coneCentre, 60);
    EXPECT_GT(coneCentre, coneEdge * 3);
    EXPECT_GT(pointEdge, coneEdge + 10) << "outside the cone the spot adds nothing";
}

TEST(GlRendererTest, ALampLightsOnlyWhatItsRangeReaches) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.items.push_back(Item(MeshKind::Box, {0, 0, 0}, {1, 1, 0.2f}, {0.8f, 0.8f, 0.8f}));
    auto centreLuma = [&](std::vector<LightDesc> lamps) {
        f.lights = std::move(lamps);
        PixelImage im = Draw(f);
        return Measure(im, Centre(im, 4)).luma;
    };
    // Strong but a metre short of the box; then a weak one close by.
    const LightDesc far = PointLight({6, 0, -0.5f}, 5, 40);
    const LightDesc near = PointLight({0.5f, 0, -1}, 5, 2);
    float dark = centreLuma({});
    float farOnly = centreLuma({far});
    float nearOnly = centreLuma({near});
    float both = centreLuma({far, near});
    EXPECT_NEAR(farOnly, dark, 1.0f) << "a lamp out of range added light";
    EXPECT_GT(nearOnly, dark + 20) << "the lamp in range lit nothing";
    EXPECT_NEAR(both, nearOnly, 1.0f);
}

// A surface much wider than its lamps' reach is shaded in pieces, each by the lamps near
// it: the picture must not show where the pieces meet, nor lose either lamp's light.
TEST(GlRendererTest, AWideWallUnderTwoShortLampsShowsNoSeams) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera.clearColor = {0, 1, 0, 1};  // any crack between pieces would show green
    f.items.push_back(Wall());
    const LightDesc left = PointLight({-3, 0, 0.3f}, 2.5f, 3);
    const LightDesc right = PointLight({3, 0, 0.3f}, 2.5f, 3);
    f.lights = {left, right};
    PixelImage both = Draw(f);
    f.lights = {left};
    PixelImage leftOnly = Draw(f);
    f.lights = {};
    PixelImage dark = Draw(f);

    int green = 0;
    for (size_t i = 0; i < both.rgba.size(); i += 4)
        green += both.rgba[i + 1] > both.rgba[i] + 40 && both.rgba[i + 1] > both.rgba[i + 2] + 40;
    EXPECT_EQ(green, 0) << "pixels of the clear colour show through the wall";
    float darkLuma = Measure(dark, LeftThird(dark)).luma;
    EXPECT_GT(Measure(both, LeftThird(both)).luma, darkLuma + 20);
    EXPECT_GT(Measure(both, RightThird(both)).luma, darkLuma + 20);
    EXPECT_NEAR(Measure(both, Centre(both)).luma, Measure(dark, Centre(dark)).luma, 1.0f)
        << "between the lamps' reaches the wall has only the ambient light";
    EXPECT_NEAR(Measure(both, LeftThird(both)).luma, Measure(leftOnly, LeftThird(leftOnly)).luma,
                1.0f);
    // Lit smoothly across where the pieces meet: no row jumps between neighbouring columns.
    int y = both.height / 2, worst = 0;
    for (int x = 1; x < both.width; ++x) {
        const uint8_t* a = &both.rgba[(size_t(y) * both.width + x - 1) * 4];
        const uint8_t* b = a + 4;
        worst = std::max(worst, std::abs(int(a[0]) - int(b[0])));
    }
    EXPECT_LE(worst, 12) << "a step across the wall";
}

TEST(GlRendererTest, FogPullsFarObjectsTowardTheFogColour) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 1, 0}, {0, 1, 1});
    const glm::vec3 fogColour(0.3f, 0.38f, 0.5f);
    // With the background cleared to the fog colour, an empty corner shows that colour as it looks
    // after the renderer's output steps, which makes it a fair reference for the boxes.
    f.camera.clearColor = glm::vec4(fogColour, 1);
    // The boxes share one unlit colour but stand about 4 and 42 units from the camera. With the
    // usual exp(-density * distance) and density 0.04, about 85 percent of the near box's colour
    // would remain and about 19 percent of the far one's.
    const glm::vec3 nearPos(-1.2f, 1, 4), farPos(12, 1, 40);
    f.items.push_back(Item(MeshKind::Box, nearPos, glm::vec3(1), {0.9f, 0.1f, 0.1f}, true));
    f.items.push_back(Item(MeshKind::Box, farPos, glm::vec3(6), {0.9f, 0.1f, 0.1f}, true));

    // Changes the fog in the shared frame, draws it, and returns the mean colours at the near box,
    // the far box and the empty corner, in that order.
    auto colours = [&](FogMode mode) {
        f.fog.mode = mode;
        f.fog.color = fogColour;
        f.fog.density = 0.04f;
        PixelImage im = Draw(f);
        auto at = [&](glm::vec3 p) {
            return Measure(im, Around(ProjectToImage(f.camera, p, im.width, im.height), 1)).mean;
        };
        return std::array<glm::vec3, 3>{at(nearPos), at(farPos), Measure(im, {0, 0, 6, 6}).mean};
    };
    auto [nearFogged, farFogged, fogPixel] = colours(FogMode::Exponential);
    auto [nearClear, farClear, sky] = colours(FogMode::None);

    EXPECT_LT(glm::distance(nearClear, farClear), 12.0f) << "without fog distance changes nothing";
    float nearGap = glm::distance(nearFogged, fogPixel);
    float farGap = glm::distance(farFogged, fogPixel);
    EXPECT_LT(farGap, nearGap * 0.5f) << "near " << nearGap << " far " << farGap;
    EXPECT_GT(nearGap, 60.0f) << "the near box keeps most of its colour";
}

TEST(GlRendererTest, PostProfileSaturationZeroGivesGrey) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 0, 0}, {0, 0, 1});
    f.items.push_back(Item(MeshKind::Box, {-3, 0, 5}, {3, 8, 1}, {0.9f, 0.1f, 0.1f}, true));
    f.items.push_back(Item(MeshKind::Box, {0, 0, 5}, {3, 8, 1}, {0.1f, 0.9f, 0.1f}, true));
    f.items.push_back(Item(MeshKind::Box, {3, 0, 5}, {3, 8, 1}, {0.1f, 0.1f, 0.9f}, true));

    f.post.reset();  // the default profile
    float defaultSpread = Measure(Draw(f)).spread;
    PostProfile grey;
    grey.saturation = 0;
    f.post = grey;
    float greySpread = Measure(Draw(f)).spread;
    EXPECT_GT(defaultSpread, 80) << "the default keeps colour";
    EXPECT_LT(greySpread, 3) << "saturation 0 leaves no colour";
}

// The neutral look takes a surface's linear light through the tone curve to the display's
// gamma; what reaches the screen must be that curve to within a level of 255, whether the
// surface's colour comes from its material or from its texture's pixels.
TEST(GlRendererTest, TheNeutralLookShowsLinearLightThroughTheToneCurve) {
    REQUIRE_GL();
    auto toneCurve = [](float x) {
        x *= 0.6f;
        return std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f,
                          1.0f);
    };
    auto& renderer = GlTestContext::Get().Renderer();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 0, 0}, {0, 0, 1});
    for (int level : {5, 13, 26, 51, 89, 128, 179, 217, 255}) {
        const float authored = level / 255.0f;
        const float expected = 255 * std::pow(toneCurve(std::pow(authored, 2.2f)), 1 / 2.2f);
        DrawItem tinted = Item(MeshKind::Box, {0, 0, 5}, {20, 20, 1}, glm::vec3(authored), true);
        const uint8_t grey[4] = {uint8_t(level), uint8_t(level), uint8_t(level), 255};
        const uint32_t texture = renderer.RegisterTexture(1, 1, 4, grey);
        DrawItem painted = Item(MeshKind::Box, {0, 0, 5}, {20, 20, 1}, glm::vec3(1), true);
        painted.material.textureId = texture;
        for (const DrawItem& item : {tinted, painted}) {
            f.items = {item};
            PixelImage im = Draw(f);
            EXPECT_NEAR(Measure(im, Centre(im)).mean.g, expected, 1.01f)
                << "level " << level << (item.material.textureId ? " in the texture" : "");
        }
        renderer.UnregisterTexture(texture);
    }
}

TEST(GlRendererTest, BrightnessRaisesTheMean) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.items.push_back(Wall());
    f.lights.push_back(PointLight({0, 0, -1}, 6, 1.5f));
    float before = Measure(Draw(f)).luma;
    f.brightness = 0.1f;
    float after = Measure(Draw(f)).luma;
    // Brightness is expected to add in output units: 0.1 of 255 is 25.5, give or take 6. Pixels
    // already at 255 could not rise and would pull the gain down, so a much stronger lamp would
    // upset this check.
    EXPECT_NEAR(after - before, 0.1f * 255, 6) << before << " -> " << after;
}

TEST(GlRendererTest, VignetteDarkensCornersAgainstTheCentre) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    // Nothing but the clear colour is drawn, so the picture is even and the ratio of corner to
    // centre comes from the vignette alone.
    f.camera.clearColor = {0.6f, 0.6f, 0.6f, 1};
    struct Case {
        float vignette;
        float lowestRatio, highestRatio;  // corner / centre
    };
    for (const Case& c : {Case{0, 0.97f, 1.03f}, Case{1, 0, 0.6f}}) {
        PostProfile p;
        p.vignette = c.vignette;
        f.post = p;
        PixelImage im = Draw(f);
        float centre = Measure(im, Centre(im)).luma;
        float corners = (Measure(im, {0, 0, 8, 8}).luma +
                         Measure(im, {im.width - 8, im.height - 8, im.width, im.height}).luma) /
                        2;
        // Guards the divisions below against a black centre.
        ASSERT_GT(centre, 50);
        EXPECT_GE(corners / centre, c.lowestRatio) << "vignette " << c.vignette;
        EXPECT_LE(corners / centre, c.highestRatio) << "vignette " << c.vignette;
    }
}

TEST(GlRendererTest, LensEffectsMoveAndSplitEdges) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 0, 0}, {0, 0, 1});
    // A white bar down the middle on black.
    f.items.push_back(Item(MeshKind::Box, {0, 0, 5}, {1.5f, 20, 1}, {1, 1, 1}, true));
    // Counts the pixels of the middle row whose green is above 100, which gives the bar's width
    // because the rest is black.
    auto barWidth = [&](const PixelImage& im) {
        int row = im.height / 2, count = 0;
        for (int x = 0; x < im.width; ++x) count += im.Pixel(x, row)[1] > 100;
        return count;
    };
    // White and black have no colour of their own, so spread in this strip of four rows comes from
    // fringes at the bar's edges.
    auto edgeSpread = [&](const PixelImage& im) {
        return Measure(im, {0, im.height / 2 - 2, im.width, im.height / 2 + 2}).spread;
    };
    PostProfile p;
    f.post = p;
    PixelImage plain = Draw(f);
    p.lensDistortion = 1;
    // post holds a copy of p, so a change has to be assigned again before the next Draw.
    f.post = p;
    PixelImage barrel = Draw(f);
    p.lensDistortion = -1;
    f.post = p;
    PixelImage pincushion = Draw(f);
    p.lensDistortion = 0;
    p.chromaticAberration = 1;
    f.post = p;
    PixelImage fringed = Draw(f);

    EXPECT_GT(barWidth(barrel), barWidth(plain)) << "barrel magnifies the middle";
    EXPECT_LT(barWidth(pincushion), barWidth(plain)) << "pincushion shrinks it";
    EXPECT_LT(edgeSpread(plain), 1.0f);
    EXPECT_GT(edgeSpread(fringed), 1.0f) << "aberration puts colour on the bar's edges";
}

// A frame with nothing blended is graded as it is drawn, straight into the window; one with a
// blended item goes through the HDR target and the post pass. Both must show the same
// picture, background included, whatever the look.
TEST(GlRendererTest, AFrameGradedAsItIsDrawnMatchesThePostPass) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera.clearColor = {0.35f, 0.3f, 0.45f, 1};
    f.fog.mode = FogMode::Exponential;
    f.fog.color = {0.2f, 0.25f, 0.3f};
    f.fog.density = 0.05f;
    // A lit wall with a gap of background on each side, a glossy box in front of it.
    f.items.push_back(Item(MeshKind::Box, {0, 0, 1}, {4, 9, 0.2f}, {0.8f, 0.7f, 0.6f}));
    DrawItem box = Item(MeshKind::Box, {0.6f, -0.3f, -1}, glm::vec3(0.8f), {0.3f, 0.5f, 0.8f});
    box.material.roughness = 0.2f;
    f.items.push_back(box);
    f.lights.push_back(PointLight({-0.5f, 0.5f, -2}, 6, 3));
    // Behind the wall: hides nothing, but a blended item in view needs the HDR target.
    DrawItem hidden = Item(MeshKind::Quad, {0, 0, 3}, glm::vec3(1), {1, 1, 1}, true);
    hidden.material.alpha = 0.5f;

    struct Look {
        const char* name;
        PostProfile profile;
        float brightness;
    };
    PostProfile graded;
    graded.exposure = 0.7f;
    graded.contrast = 1.3f;
    graded.saturation = 0.6f;
    graded.colorFilter = {1.1f, 0.9f, 0.8f};
    PostProfile vignette;
    vignette.vignette = 0.8f;
    PostProfile grain;
    grain.grain = 0.5f;
    const Look looks[] = {{"neutral", Plain(), 0},
                          {"graded", graded, 0.05f},
                          {"vignette", vignette, 0},
                          {"grain", grain, 0}};
    auto& renderer = GlTestContext::Get().Renderer();
    for (const Look& look : looks) {
        FrameDesc frame = f;
        frame.post = look.profile;
        frame.brightness = look.brightness;
        frame.time = 1.25f;
        PixelImage straight = Draw(frame);
        ASSERT_TRUE(renderer.Stats().straightToWindow) << look.name;
        frame.items.push_back(hidden);
        PixelImage throughPost = Draw(frame);
        ASSERT_FALSE(renderer.Stats().straightToWindow) << look.name;

        ASSERT_EQ(straight.rgba.size(), throughPost.rgba.size());
        int worst = 0;
        double total = 0;
        for (size_t i = 0; i < straight.rgba.size(); ++i) {
            int d = std::abs(int(straight.rgba[i]) - int(throughPost.rgba[i]));
            worst = std::max(worst, d);
            total += d;
        }
        EXPECT_LE(worst, 2) << look.name;
        EXPECT_LT(total / straight.rgba.size(), 0.5) << look.name;
        EXPECT_GT(Measure(straight, Centre(straight)).luma, 40) << look.name << ": the wall is lit";
    }
}

TEST(GlRendererTest, DirectionalShadowsDarkenWhatIsBelowACaster) {
    REQUIRE_GL();
    struct Case {
        bool casterCasts, floorReceives, shadowed;
    };
    // A shadow needs both flags: the second case turns off the caster's, the third the floor's.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    float lit = -1;
    for (const auto& c : cases) {
        FrameDesc f = BaseFrame();
        f.camera = LookAt({0, 6, -6}, {0, 0, 0});
        DrawItem floor = Item(MeshKind::Box, {0, -0.5f, 0}, {20, 1, 20}, {0.7f, 0.7f, 0.7f});
        floor.receiveShadows = c.floorReceives;
        DrawItem board = Item(MeshKind::Box, {0, 2, 0}, {2, 0.2f, 2}, {0.7f, 0.7f, 0.7f});
        board.castShadows = c.casterCasts;
        f.items = {floor, board};
        LightDesc moon;
        moon.type = LightType::Directional;
        // The slant moves the shadow by 0.2 per unit of height, so the board at y = 2 shades the
        // floor from about z = -0.6 to 1.4. The sampled point at z = 0.1 lies inside that, and the
        // camera sees it past the board's near edge.
        moon.direction = {0, -1, 0.2f};
        moon.intensity = 2;
        f.lights.push_back(moon);
        PixelImage im = Draw(f);
        float below =
            Measure(im, Around(ProjectToImage(f.camera, {0, 0, 0.1f}, im.width, im.height), 2))
                .luma;
        float aside =
            Measure(im, Around(ProjectToImage(f.camera, {4, 0, 0}, im.width, im.height), 2)).luma;
        // lit starts at -1, which no luma can be, so the first case supplies the reference for the
        // others.
        if (lit < 0) lit = aside;
        EXPECT_NEAR(aside, lit, 3) << "away from the board nothing changes";
        if (c.shadowed)
            EXPECT_LT(below, aside * 0.5f) << c.casterCasts << c.floorReceives;
        else
            EXPECT_NEAR(below, aside, aside * 0.1f) << c.casterCasts << c.floorReceives;
    }
}

// Closed meshes go into the shadow map by the faces turned to the light only; open ones
// (a plane, a quad) by both, and a mirrored mesh by its turned-round winding: each still
// shadows the floor below it.
TEST(GlRendererTest, EveryKindOfCasterShadowsTheFloor) {
    REQUIRE_GL();
    struct Case {
        const char* what;
        MeshKind mesh;
        glm::vec3 scale;
        float turnX;  // degrees about x
    };
    const Case cases[] = {
        {"box", MeshKind::Box, {2, 0.2f, 2}, 0},
        {"sphere", MeshKind::Sphere, {2, 0.4f, 2}, 0},
        {"capsule lying down", MeshKind::Capsule, {1.5f, 1, 1.5f}, 90},
        {"plane facing up", MeshKind::Plane, {2, 1, 2}, 0},
        {"plane facing down", MeshKind::Plane, {2, 1, 2}, 180},
        {"quad", MeshKind::Quad, {2, 2, 1}, 90},
        {"mirrored box", MeshKind::Box, {-2, 0.2f, 2}, 0},
        {"mirrored sphere", MeshKind::Sphere, {2, -0.4f, 2}, 0},
    };
    for (const auto& c : cases) {
        FrameDesc f = BaseFrame();
        f.camera = LookAt({0, 6, -6}, {0, 0, 0});
        f.items.push_back(Item(MeshKind::Box, {0, -0.5f, 0}, {20, 1, 20}, {0.7f, 0.7f, 0.7f}));
        DrawItem caster = Item(c.mesh, {0, 2, 0}, {1, 1, 1}, {0.7f, 0.7f, 0.7f});
        caster.model = glm::scale(glm::rotate(glm::translate(glm::mat4(1), {0, 2, 0}),
                                              glm::radians(c.turnX), glm::vec3(1, 0, 0)),
                                  c.scale);
        f.items.push_back(caster);
        LightDesc moon;
        moon.type = LightType::Directional;
        moon.direction = {0, -1, 0.2f};
        moon.intensity = 2;
        f.lights.push_back(moon);
        PixelImage im = Draw(f);
        auto at = [&](glm::vec3 p) {
            return Measure(im, Around(ProjectToImage(f.camera, p, im.width, im.height), 2)).luma;
        };
        EXPECT_LT(at({0, 0, 0.4f}), at({4, 0, 0}) * 0.5f) << c.what;
    }
}

// A shadow is drawn into the map when it can fall on something in view, however far its
// caster is from the view; a caster whose shadow falls only out of view is left out.
TEST(GlRendererTest, ShadowsComeFromWhatCastsThemIntoTheView) {
    REQUIRE_GL();
    auto& r = GlTestContext::Get().Renderer();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 3, -6}, {0, 0, 0});
    f.items.push_back(Item(MeshKind::Box, {0, -0.5f, 0}, {30, 1, 30}, {0.7f, 0.7f, 0.7f}));
    LightDesc moon;
    moon.type = LightType::Directional;
    moon.direction = {0, -1, 0};
    moon.intensity = 2;
    f.lights.push_back(moon);
    const glm::vec3 spot{0, 0, 3};  // where the overhead board's shadow lands
    auto shade = [&](const PixelImage& im, glm::vec3 at) {
        return Measure(im, Around(ProjectToImage(f.camera, at, im.width, im.height), 2)).luma;
    };
    const float open = shade(Draw(f), spot);
    const int alone = r.Stats().shadowCasters;

    // High above, out of the top of the view: its shadow falls at `spot`.
    DrawItem overhead = Item(MeshKind::Box, {0, 8, 3}, {2, 0.2f, 2}, {0.7f, 0.7f, 0.7f});
    ASSERT_FALSE(InView(f.camera, overhead));
    f.items.push_back(overhead);
    PixelImage im = Draw(f);
    EXPECT_LT(shade(im, spot), open * 0.5f) << "the board's shadow is missing";
    EXPECT_NEAR(shade(im, {-3, 0, 2}), open, 3) << "away from the shadow nothing changes";
    EXPECT_EQ(r.Stats().shadowCasters, alone + 1);

    // Beside the camera, out of view, and so is its shadow: not drawn at all.
    DrawItem aside = Item(MeshKind::Box, {-8, 1, -3}, {2, 0.2f, 2}, {0.7f, 0.7f, 0.7f});
    ASSERT_FALSE(InView(f.camera, aside));
    f.items.push_back(aside);
    PixelImage withAside = Draw(f);
    EXPECT_EQ(r.Stats().shadowCasters, alone + 1);
    EXPECT_NEAR(shade(withAside, spot), shade(im, spot), 1);
}

// Round meshes seen small, far into fog or only as shadows are drawn from coarser levels:
// far fewer triangles, and a picture the player cannot tell from the full-detail one.
TEST(GlRendererTest, CoarserLevelsOfRoundMeshesLookTheSame) {
    REQUIRE_GL();
    auto& r = GlTestContext::Get().Renderer();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 1.6f, -2}, {0, 1.2f, 8});
    f.camera.clearColor = {0.25f, 0.28f, 0.33f, 1};
    f.fog.mode = FogMode::ExponentialSquared;
    f.fog.color = {0.25f, 0.28f, 0.33f};
    f.fog.density = 0.06f;
    f.items.push_back(Item(MeshKind::Plane, {0, 0, 10}, {40, 1, 40}, {0.5f, 0.55f, 0.45f}));
    // Rows of squat "trees" from a metre away to deep in the fog.
    const MeshKind kinds[] = {MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule};
    for (int row = 0; row < 6; ++row)
        for (int col = -2; col <= 2; ++col) {
            const glm::vec3 at{col * 1.6f + row * 0.3f, 0.8f, 1 + row * 4.0f};
            const MeshKind kind = kinds[(row + col + 2) % 3];
            const glm::vec3 size = kind == MeshKind::Sphere ? glm::vec3(1.4f, 1.6f, 1.3f)
                                                            : glm::vec3(0.6f, 0.8f, 0.6f);
            f.items.push_back(Item(kind, at, size, {0.25f, 0.35f, 0.3f}));
        }
    LightDesc moon;
    moon.type = LightType::Directional;
    moon.direction = glm::normalize(glm::vec3(0.4f, -1, 0.5f));
    moon.intensity = 1.5f;
    f.lights.push_back(moon);
    f.lights.push_back(PointLight({0.5f, 2.5f, 3}, 6, 3));

    r.SetLevelOfDetail(false);
    PixelImage full = Draw(f);
    const RenderStats fullStats = r.Stats();
    r.SetLevelOfDetail(true);
    PixelImage coarse = Draw(f);
    const RenderStats coarseStats = r.Stats();

    EXPECT_LT(coarseStats.triangles * 2, fullStats.triangles);
    EXPECT_LT(coarseStats.shadowTriangles * 2, fullStats.shadowTriangles);
    EXPECT_EQ(coarseStats.itemsDrawn, fullStats.itemsDrawn);
    ASSERT_EQ(full.rgba.size(), coarse.rgba.size());
    // The same picture but for outlines (and shadow edges) moved by up to a pixel: each
    // pixel of the coarse picture is found within one pixel of the same place in the full one.
    auto off = [](const PixelImage& a, int i, const PixelImage& b, int j) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[j * 4 + c])));
        return worst;
    };
    int changed = 0, strayed = 0;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            const int i = y * full.width + x;
            if (off(coarse, i, full, i) <= 6) continue;
            ++changed;
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, 0, full.width - 1);
                    const int ny = std::clamp(y + dy, 0, full.height - 1);
                    best = std::min(best, off(coarse, i, full, ny * full.width + nx));
                }
            strayed += best > 12;
        }
    const int pixels = full.width * full.height;
    EXPECT_LT(changed, pixels / 20) << "pixels changed by more than 6 levels";
    EXPECT_LT(strayed, pixels / 200) << "pixels not found within a pixel of the full picture";
}

// Unlit, spot-lit, shadowed and plain draws each run their own build of the scene shader;
// every build must see this frame's camera, sun, fog and lamps, not those of the frame it
// last drew in.
TEST(GlRendererTest, EveryKindOfDrawSeesTheFrameItIsDrawnIn) {
    REQUIRE_GL();
    auto scene = [](glm::vec3 eye, glm::vec3 lamp, glm::vec3 sun, float fog) {
        FrameDesc f = BaseFrame();
        f.camera = LookAt(eye, {0, 0.5f, 0});
        DrawItem floor = Item(MeshKind::Box, {0, -0.5f, 0}, {20, 1, 20}, {0.7f, 0.7f, 0.7f});
        DrawItem board = Item(MeshKind::Box, {-1, 2, 0}, {2, 0.2f, 2}, {0.6f, 0.7f, 0.5f});
        board.receiveShadows = false;
        DrawItem post =
            Item(MeshKind::Box, {1.5f, 0.5f, 0.5f}, {0.6f, 1, 0.6f}, {0.8f, 0.5f, 0.4f});
        DrawItem glow =
            Item(MeshKind::Sphere, {0, 1, 2}, glm::vec3(0.6f), {0.9f, 0.8f, 0.2f}, true);
        f.items = {floor, board, post, glow};
        LightDesc moon;
        moon.type = LightType::Directional;
        moon.direction = sun;
        moon.intensity = 1.5f;
        LightDesc spot = PointLight(lamp, 6, 4);
        spot.type = LightType::Spot;
        spot.direction = {0, -1, 0.3f};
        spot.spotAngle = 50;
        f.lights = {moon, spot, PointLight(lamp + glm::vec3(-2, 0, 0), 4, 2)};
        f.fog.mode = FogMode::Exponential;
        f.fog.color = {0.2f, 0.2f, 0.3f};
        f.fog.density = fog;
        return f;
    };
    FrameDesc before = scene({3, 4, -6}, {1.5f, 2, -0.5f}, {0.3f, -1, 0.2f}, 0.02f);
    FrameDesc now = scene({-2, 3, -5}, {0, 2.5f, 1}, {-0.4f, -1, -0.1f}, 0.08f);

    auto& ctx = GlTestContext::Get();
    const int w = ctx.Window().DrawableWidth(), h = ctx.Window().DrawableHeight();
    GlRenderer fresh;
    ASSERT_EQ(fresh.Init(), "");
    fresh.Render(now, w, h);
    PixelImage expected = fresh.ReadPixels();

    Draw(before);
    PixelImage seen = Draw(now);
    ASSERT_EQ(seen.rgba.size(), expected.rgba.size());
    EXPECT_TRUE(seen.rgba == expected.rgba) << "a shader build kept the frame before's settings";
    EXPECT_GT(Measure(seen).luma, 15) << "the scene is lit";
}

// A skinned mesh whose joints all carry one matrix must look exactly like the rigid mesh
// moved by that matrix: in the picture, in its lighting (normals follow the joints) and in
// the shadow it casts. Each vertex follows slots 2 and 1; slot 0, weighted zero, is far off,
// so a mix-up of slots, weights or the joint layout shows.
TEST(GlRendererTest, ASkinnedMeshFollowsItsJointsLikeARigidOneItsModelMatrix) {
    REQUIRE_GL();
    auto& renderer = GlTestContext::Get().Renderer();
    MeshData data = MeshBuilder::Build(MeshKind::Box);
    for (size_t i = 0; i < data.vertices.size(); ++i)
        data.skin.push_back({glm::u16vec4(2, 1, 0, 0), glm::vec4(0.6f, 0.4f, 0, 0)});
    const uint32_t skinnedBox = renderer.RegisterMesh(data);
    ASSERT_NE(skinnedBox, 0u);

    FrameDesc f = BaseFrame();
    f.camera = LookAt({2, 3, -5}, {0, 0.5f, 0});
    f.items.push_back(Item(MeshKind::Box, {0, -0.5f, 0}, {12, 1, 12}, {0.7f, 0.7f, 0.7f}));
    LightDesc sun;
    sun.type = LightType::Directional;
    sun.direction = {0.4f, -1, 0.3f};
    sun.intensity = 1.2f;
    f.lights = {sun, PointLight({-1.5f, 2, -1.5f}, 6, 3)};
    const glm::mat4 place = Place({0, 1, 0}, glm::vec3(1));

    const glm::mat4 turned =
        glm::rotate(glm::translate(glm::mat4(1), {0.5f, 0.3f, -0.2f}), 0.7f, glm::vec3(1, 1, 0));
    const glm::mat4 poses[] = {glm::mat4(1), glm::translate(glm::mat4(1), {0.8f, -0.2f, 0.6f}),
                               turned, glm::scale(turned, glm::vec3(1.4f))};
    for (const glm::mat4& pose : poses) {
        DrawItem rigid = Item(MeshKind::Box, {}, glm::vec3(1), {0.9f, 0.5f, 0.3f});
        rigid.model = place * pose;
        FrameDesc withRigid = f;
        withRigid.items.push_back(rigid);
        PixelImage expected = Draw(withRigid);

        DrawItem skinned = rigid;
        skinned.meshId = skinnedBox;
        skinned.model = place;
        skinned.joints = {glm::translate(glm::mat4(1), {40, 0, 0}), pose, pose};
        skinned.boundsMin = glm::vec3(-3);
        skinned.boundsMax = glm::vec3(3);
        FrameDesc withSkinned = f;
        withSkinned.items.push_back(skinned);
        PixelImage seen = Draw(withSkinned);
        EXPECT_EQ(renderer.Stats().shadowCasters, 2);

        ASSERT_EQ(seen.rgba.size(), expected.rgba.size());
        int worst = 0, off = 0;
        for (size_t i = 0; i < seen.rgba.size(); ++i) {
            int d = std::abs(int(seen.rgba[i]) - int(expected.rgba[i]));
            worst = std::max(worst, d);
            off += d > 2;
        }
        // Edges may round differently by a pixel; the shapes and their shading must agree.
        EXPECT_LT(off, 12) << "worst " << worst << " at pose translation " << pose[3].x << ", "
                           << pose[3].y << ", " << pose[3].z;
    }
    renderer.UnregisterMesh(skinnedBox);
}

// OpenGL 3.3 promises a vertex shader 1,024 uniform components; a driver at that minimum
// must still link the scene's vertex shader with its full joint table. Counted in whole
// four-component slots per vector and matrix column, as drivers allot them.
TEST(GlRendererTest, TheSceneVertexShaderFitsTheUniformsEveryDriverOffers) {
    REQUIRE_GL();
    // Reads every output, so none of the vertex shader's work is linked away.
    const char* const readsAll = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;
out vec4 color;
void main() { color = vec4(vWorldPos + vNormal, 1.0) + vec4(vUv, 0.0, 0.0) + vShadowPos; }
)";
    for (bool skinned : {false, true}) {
        GlProgram program;
        ASSERT_EQ(program.Build(
                      "vertex",
                      Shaders::WithDefines(Shaders::kSceneVertex, Shaders::SkinDefines(skinned)),
                      readsAll),
                  "");
        GLint count = 0;
        glGetProgramiv(program.Id(), GL_ACTIVE_UNIFORMS, &count);
        int components = 0;
        bool joints = false;
        for (GLint i = 0; i < count; ++i) {
            char name[64];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(program.Id(), GLuint(i), sizeof name, nullptr, &size, &type, name);
            int columns = 1;
            if (type == GL_FLOAT_MAT4 || type == GL_FLOAT_MAT4x3 || type == GL_FLOAT_MAT4x2)
                columns = 4;
            else if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT3x4 || type == GL_FLOAT_MAT3x2)
                columns = 3;
            else if (type == GL_FLOAT_MAT2 || type == GL_FLOAT_MAT2x3 || type == GL_FLOAT_MAT2x4)
                columns = 2;
            components += 4 * columns * size;
            joints = joints || std::string(name).rfind("uJoints", 0) == 0;
        }
        EXPECT_EQ(joints, skinned) << "only the skinned build reads a joint table";
        EXPECT_LE(components, 1024) << (skinned ? "skinned" : "rigid");
    }
}

TEST(GlRendererTest, OnlyOutsideFacesAreDrawnEvenWhenMirrored) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 0, 0}, {0, 0, 1});
    f.lights.push_back(PointLight({0, 0, 0.5f}, 10, 2));

    // From inside a sphere only its back faces would show: none is drawn.
    f.items = {Item(MeshKind::Sphere, {0, 0, 0}, glm::vec3(20), {1, 1, 1}, true)};
    EXPECT_LT(Measure(Draw(f)).luma, 2);

    // A box seen from outside shows its lit front, mirrored or not; the wrong winding would
    // show the far inside face, which turns away from the lamp.
    for (glm::vec3 scale : {glm::vec3(2), glm::vec3(-2, 2, 2)}) {
        // A negative x scale reverses the winding of the triangles on screen, so the renderer has
        // to swap which side counts as the front for this item.
        f.items = {Item(MeshKind::Box, {0, 0, 3}, scale, {0.8f, 0.8f, 0.8f})};
        PixelImage im = Draw(f);
        EXPECT_GT(Measure(im, Centre(im, 3)).luma, 60) << scale.x;
    }
}

TEST(GlRendererTest, ReportsWhatTheCameraSaw) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 0, 0}, {0, 0, 1});
    DrawItem ahead = Item(MeshKind::Box, {0, 0, 5}, glm::vec3(1), {1, 1, 1});
    ahead.tag = 1;
    DrawItem behind = Item(MeshKind::Box, {0, 0, -5}, glm::vec3(1), {1, 1, 1});
    behind.tag = 2;
    DrawItem aside = Item(MeshKind::Box, {-40, 0, 5}, glm::vec3(1), {1, 1, 1});
    aside.tag = 3;
    DrawItem untagged = Item(MeshKind::Sphere, {1, 0, 6}, glm::vec3(1), {1, 1, 1});
    f.items = {ahead, behind, aside, untagged};
    Draw(f);
    auto& r = GlTestContext::Get().Renderer();
    // The untagged sphere is drawn and counted but has no tag to report; behind and aside are the
    // two culled.
    EXPECT_EQ(r.VisibleTags(), std::vector<uint64_t>{1});
    EXPECT_EQ(r.Stats().itemsCulled, 2);
    EXPECT_EQ(r.Stats().itemsDrawn, 2);
}

TEST(GlRendererTest, TransparentItemsBlendOverWhatIsBehind) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 0, 0}, {0, 0, 1});
    f.items.push_back(Item(MeshKind::Box, {0, 0, 6}, {20, 20, 1}, {0.8f, 0.05f, 0.05f}, true));
    float redOnly = Measure(Draw(f), {60, 35, 100, 55}).mean.g;
    DrawItem veil = Item(MeshKind::Quad, {0, 0, 3}, glm::vec3(2), {1, 1, 1}, true);
    veil.material.alpha = 0.5f;
    f.items.push_back(veil);
    PixelImage im = Draw(f);
    float veiled = Measure(im, Centre(im, 3)).mean.g;
    veil.material.alpha = 1;
    f.items.back() = veil;
    float white = Measure(Draw(f), Centre(im, 3)).mean.g;
    // Green separates the two surfaces: the wall has almost none and the white veil is full of it,
    // so a half-transparent veil must land clearly between.
    EXPECT_GT(veiled, redOnly + 30);
    EXPECT_LT(veiled, white - 30);
}

TEST(GlRendererTest, CameraEffectRunsBetweenSceneAndPost) {
    REQUIRE_GL();
    RenderTargetPool pool;
    FullScreenEffect effect(pool, FullScreenEffect::BlurTintPasses());
    effect.SetFloat("uDesaturate", 1);
    effect.SetFloat("uTintR", 1);
    effect.SetFloat("uTintG", 1);
    effect.SetFloat("uTintB", 1);
    effect.SetFloat("uVignette", 0);
    FrameDesc f = BaseFrame();
    f.camera = LookAt({0, 0, 0}, {0, 0, 1});
    f.items.push_back(Item(MeshKind::Box, {0, 0, 5}, {20, 20, 1}, {0.9f, 0.2f, 0.1f}, true));
    EXPECT_GT(Measure(Draw(f)).spread, 80);
    f.cameraEffect = &effect;
    PixelImage im = Draw(f);
    EXPECT_LT(Measure(im).spread, 3);
    // A black picture would have no spread either; this shows that the scene came through the
    // effect.
    EXPECT_GT(Measure(im).luma, 40);
    EXPECT_LE(pool.Stats().peakAlive, 2);
    EXPECT_EQ(pool.Stats().alive, 0);
}

// UI quads over an empty (black) scene.
TEST(GlRendererTest, UiQuadsLandWhereCoverageSaysSo) {
    REQUIRE_GL();
    auto& r = GlTestContext::Get().Renderer();
    // 8x8 coverage atlases: one covers its left half, the other its top rows.
    std::vector<uint8_t> leftHalf(64, 0), topHalf(64, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            leftHalf[y * 8 + x] = x < 4 ? 255 : 0;
            // Atlas data starts with its top row, and the case with the top rows relies on this to
            // catch an upside-down texture. The quad itself sits evenly between rows 20 and 70 of
            // 90 and would not reveal a flip.
            topHalf[y * 8 + x] = y < 4 ? 255 : 0;
        }
    uint32_t left = r.RegisterTexture(8, 8, 1, leftHalf.data());
    uint32_t top = r.RegisterTexture(8, 8, 1, topHalf.data());
    ASSERT_NE(left, 0u);
    ASSERT_NE(top, 0u);

    // The quad's rect is x 40..120, y 20..70 from the bottom: image rows 20..70.
    const Region quadLeft{44, 24, 76, 66}, quadRight{84, 24, 116, 66};
    // The regions stay at least 3 pixels off the quad's edges and off the seams at x = 80 and row
    // 45, where filtering may mix covered and uncovered texels.
    const Region quadTop{44, 23, 116, 42}, quadBottom{44, 48, 116, 67};
    const Region outside{130, 0, 160, 90};
    struct Case {
        const char* what;
        uint32_t texture;
        glm::vec4 color;
        Region covered, uncovered;
        // Alpha 0.5 over black gives 0.5 * 255 ≈ 128; the other cases are opaque and expect 255.
        float coveredRed;
    };
    const Case cases[] = {
        {"coverage on the left", left, {1, 0.2f, 0.2f, 1}, quadLeft, quadRight, 255},
        {"top rows of the atlas at the top", top, {1, 0.2f, 0.2f, 1}, quadTop, quadBottom, 255},
        {"plain quad", 0, {1, 0.2f, 0.2f, 1}, quadLeft, outside, 255},
        {"half-transparent plain quad", 0, {1, 0.2f, 0.2f, 0.5f}, quadRight, outside, 128},
    };
    for (const auto& c : cases) {
        FrameDesc f = BaseFrame();
        UiQuad q;
        q.rect = {40, 20, 80, 50};
        q.color = c.color;
        q.textureId = c.texture;
        f.ui.push_back(q);
        PixelImage im = Draw(f);
        EXPECT_NEAR(Measure(im, c.covered).mean.r, c.coveredRed, 4) << c.what;
        EXPECT_LT(Measure(im, c.uncovered).mean.r, 3) << c.what;
    }
    // The renderer is shared through GlTestContext, so textures left registered would remain for
    // later tests.
    r.UnregisterTexture(left);
    r.UnregisterTexture(top);
}

TEST(GlRendererTest, UiClipRectAndDrawOrder) {
    REQUIRE_GL();
    FrameDesc f = BaseFrame();
    UiQuad under;
    under.rect = {0, 0, 160, 90};
    under.color = {0, 0, 1, 1};
    UiQuad over;
    over.rect = {0, 0, 160, 90};
    over.color = {0, 1, 0, 1};
    over.clipped = true;
    // Clip rects count y from the bottom as quad rects do: 45 to 90 is image rows 0 to 45. The
    // regions below stop at row 40 and start at row 50 to keep clear of that line.
    over.clip = {0, 45, 160, 45};  // the top half only
    f.ui = {under, over};
    PixelImage im = Draw(f);
    auto top = Measure(im, {0, 2, 160, 40}).mean;
    auto bottom = Measure(im, {0, 50, 160, 88}).mean;
    EXPECT_GT(top.g, 250);
    EXPECT_LT(top.b, 3) << "later quads cover earlier ones";
    EXPECT_GT(bottom.b, 250);
    EXPECT_LT(bottom.g, 3) << "clipped away";
}

TEST(GlRendererTest, UpdatedTexturesShowTheirNewPixels) {
    REQUIRE_GL();
    auto& r = GlTestContext::Get().Renderer();
    const uint8_t red[4] = {255, 0, 0, 255};
    uint32_t id = r.RegisterTexture(1, 1, 4, red);
    ASSERT_NE(id, 0u);
    FrameDesc f = BaseFrame();
    UiQuad q;
    q.rect = {0, 0, 160, 90};
    q.textureId = id;
    f.ui = {q};
    EXPECT_GT(Measure(Draw(f)).mean.r, 250);

    // The rows are packed tightly at 6 bytes each, which is not a multiple of 4, GL's default
    // unpack alignment. An upload that kept the default would read the second row from the wrong
    // place.
    const uint8_t greenRgb[3 * 4] = {0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0};
    // Size and channel count both change under the same id, so the frame that refers to it needs
    // no edit.
    ASSERT_TRUE(r.UpdateTexture(id, 2, 2, 3, greenRgb));
    auto c = Measure(Draw(f)).mean;
    EXPECT_GT(c.g, 250);
    EXPECT_LT(c.r, 3);

    // An unknown id, an empty size and a channel count of 5 are refused through the return value.
    // Id 0 can mean failure because a quad uses it for having no texture.
    EXPECT_FALSE(r.UpdateTexture(id + 1000, 1, 1, 4, red));
    EXPECT_EQ(r.RegisterTexture(0, 4, 4, red), 0u);
    EXPECT_EQ(r.RegisterTexture(1, 1, 5, red), 0u);
    r.UnregisterTexture(id);
}

TEST(GlRendererTest, RenderSizeAndScreenshot) {
    REQUIRE_GL();
    auto& r = GlTestContext::Get().Renderer();
    FrameDesc f = BaseFrame();
    f.camera.clearColor = {0.5f, 0.2f, 0.1f, 1};
    // This differs from the size Draw uses, because ReadPixels has to follow the last Render and
    // not the window.
    r.Render(f, 80, 45);
    PixelImage im = r.ReadPixels();
    EXPECT_EQ(im.width, 80);
    EXPECT_EQ(im.height, 45);
    EXPECT_GT(Measure(im).mean.r, Measure(im).mean.b + 40);

    auto path = std::filesystem::temp_directory_path() / "dusk_render_test_shot.png";
    ASSERT_TRUE(r.WritePng(path.string()));
    std::ifstream in(path, std::ios::binary);
    char signature[4] = {};
    in.read(signature, 4);
    // A PNG file starts with a byte that is not a letter, followed by the letters PNG, so the
    // comparison skips the first byte.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // Some platforms refuse to delete a file that is still open.
    in.close();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace Engine
