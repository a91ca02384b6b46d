// The small display components the screens use: the credits roll, mesh fades, and the
// camera's four-pass effect.

#include <cstdlib>

#include "MenuFixture.h"
#include "game/menus/Credit.h"
#include "game/menus/Fade.h"
#include "game/menus/GraBlit.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTargetPool.h"
#include "platform/ui/ScrollRect.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::Json;

namespace {

class DisplayTest : public GameTest::MenuFixture {};

// Credit copies its own position into the scroll view, so an animation needs to move just that one
// value. The test checks the authored value first and a later change second.
TEST_F(DisplayTest, TheCreditsFollowTheAnimatedPosition) {
    WriteScene(
        "Credits",
        Json::array(
            {Canvas("Canvas",
                    Json::array(
                        {{{"id", "view"},
                          {"name", "View"},
                          {"components", Json::array({{{"type", "RectTransform"}},
                                                      {{"type", "ScrollRect"},
                                                       {"fields", {{"content", Id("roll")}}}}})},
                          {"children",
                           Json::array(
                               {{{"id", "roll"},
                                 {"name", "Roll"},
                                 {"components",
                                  Json::array({{{"type", "RectTransform"},
                                                {"fields", {{"sizeDelta", {100, 900}}}}}})}}})}}})),
             {{"name", "Credits"},
              {"components",
               Json::array({{{"type", "Credit"},
                             {"fields", {{"scrollRect", Id("view")}, {"position", 0.75}}}}})}}}));
    LoadScene("Credits");
    auto* scroll = runtime->FindObjectOfType<ScrollRect>();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition, 0.75f);
    // The roll's animation moves the value; the view follows from the next frame.
    runtime->FindObjectOfType<Credit>()->position = 0.2f;
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition, 0.2f);
}

class FadeTest : public GameTest::MenuFixture {
protected:
    // Two meshes on one shared material and one with its own surface, each with a Fade.
    void Build() {
        // The colour's hex pairs are what the tests expect back: red 80 is 128 out of 255, and
        // alpha FF is 1.
        WriteJson("assets/resources/Materials/Veil.json",
                  {{"asset", "Material"}, {"fields", {{"color", "#802020FF"}}}});
        // The id serves as object name and as the reference from Fade to its renderer. With shared
        // false no material is named, so the mesh uses the renderer's own colour, whose blue A0 is
        // 160 out of 255.
        auto mesh = [](const char* id, bool shared) {
            Json renderer = {{"type", "MeshRenderer"}, {"fields", {{"color", "#2040A0FF"}}}};
            if (shared) renderer["fields"]["material"] = "Materials/Veil";
            return Json{
                {"id", id},
                {"name", id},
                {"components",
                 Json::array({renderer, {{"type", "Fade"}, {"fields", {{"render", Id(id)}}}}})}};
        };
        WriteScene("Room", Json::array({mesh("a", true), mesh("b", true), mesh("own", false)}));
        LoadScene("Room");
    }
    Fade& FadeOf(const char* name) { return *runtime->Find(name)->GetComponent<Fade>(); }
    // Reads the material the mesh is really drawn with, so one helper covers both shared and own
    // surfaces.
    Vec4 Colour(const char* name) {
        return runtime->Find(name)->GetComponent<MeshRenderer>()->EffectiveMaterial().color;
    }
};

TEST_F(FadeTest, AFadeThatStaysAtZeroNeverTouchesTheMaterial) {
    Build();
    // Fade writes when its value differs from the last one it wrote. If it wrote on every frame,
    // these meshes would turn white with opacity 0 instead of keeping their authored colours.
    Frames(5);
    EXPECT_NEAR(Colour("a").x, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(Colour("a").w, 1, 1e-6);
    EXPECT_NEAR(Colour("own").z, 160 / 255.0f, 1e-6);
}

TEST_F(FadeTest, AMovedFadeTurnsTheSharedMaterialWhiteWithThatOpacity) {
    Build();
    // Changing one Fade is enough to recolour both a and b, since they share the material object.
    // The Fade on b still sits at 0 and writes nothing, so it does not undo the change.
    FadeOf("a").fade = 0.4f;
    Frames(1);
    EXPECT_EQ(Colour("a"), Vec4(1, 1, 1, 0.4f));
    EXPECT_EQ(Colour("b"), Vec4(1, 1, 1, 0.4f)) << "every mesh on the material fades together";
    EXPECT_NEAR(Colour("own").z, 160 / 255.0f, 1e-6)
        << "a mesh with its own surface is not involved";
    FadeOf("own").fade = 1;
    Frames(1);
    EXPECT_EQ(Colour("own"), Vec4(1, 1, 1, 1));
    // The written value is remembered, so the next frame sees no difference and leaves the
    // material alone.
    EXPECT_EQ(FadeOf("own").oldFade, 1);
}

// ---- the camera's four-pass effect ----

// One hidden window and renderer for the whole program, never closed (closing the last
// context unloads the GL driver, whose start-up allocations the leak checker would report).
struct TestWindow {
    SdlWindow window;
    GlRenderer renderer;
    std::string reason;
    // The window is built on the first call and later calls get the same one. When opening or
    // initialising fails, the object is still returned with the failure text in reason, so callers
    // must check that it is empty before drawing.
    static TestWindow& Get() {
        static TestWindow* w = [] {
            // The final 0 keeps a video driver already chosen in the environment. The variable has
            // to be set before the window opens, because that is when it is read.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            auto* t = new TestWindow;
            WindowOptions options;
            options.width = 160;
            options.height = 90;
            options.hidden = true;
            options.vsync = false;
            t->reason = t->window.Open(options);
            // The renderer needs the window's context, so it is initialised just when opening gave
            // no error.
            if (t->reason.empty()) t->reason = t->renderer.Init();
            return t;
        }();
        return *w;
    }
};

class GraBlitTest : public GameTest::MenuFixture {
protected:
    // Writes the same room with or without the effect on the camera, so a difference in the
    // picture can come from the effect alone.
    void WriteRoom(bool withEffect) {
        Json floats = {{"uDesaturate", 1}, {"uBlurRadius", 1}, {"uTintR", 1},
                       {"uTintG", 1},      {"uTintB", 1},      {"uVignette", 0}};
        WriteJson(
            "assets/resources/Materials/Dream.json",
            {{"asset", "Material"}, {"fields", {{"shader", "BlurTint"}, {"floats", floats}}}});
        Json camera = Json::array({{{"type", "Camera"}}});
        if (withEffect)
            camera.push_back({{"type", "GraBlit"}, {"fields", {{"mat", "Materials/Dream"}}}});
        // The wall is 20 units wide and high, five units ahead of the camera. It is unlit, so its
        // colour does not depend on any light in the scene.
        WriteScene(
            "Room",
            Json::array(
                {{{"name", "Camera"}, {"tag", "MainCamera"}, {"components", camera}},
                 {{"name", "Wall"},
                  {"position", {0, 0, 5}},
                  {"scale", {20, 20, 1}},
                  {"components",
                   Json::array({{{"type", "MeshRenderer"},
                                 {"fields", {{"color", "#E03020FF"}, {"unlit", true}}}}})}}}));
    }
};

TEST_F(GraBlitTest, AnAuthoredGraBlitIsTheCamerasEffectWithItsMaterial) {
    WriteRoom(true);
    LoadScene("Room");
    // The lookup goes by the base type and must still find the derived component. The cast check
    // that follows is what makes the static cast further down valid.
    auto* effect = runtime->Find("Camera")->GetComponent<CameraEffect>();
    ASSERT_NE(dynamic_cast<GraBlit*>(effect), nullptr);
    ASSERT_NE(effect->material, nullptr);
    EXPECT_EQ(static_cast<GraBlit*>(effect)->Mat()->path, "Materials/Dream");
}

TEST_F(GraBlitTest, ThePassesRestyleThePictureThroughAtMostTwoTemporaryTargets) {
    TestWindow& gl = TestWindow::Get();
    // A machine that cannot open a window or start the renderer skips the test with the reason
    // instead of failing it.
    if (!gl.reason.empty()) GTEST_SKIP() << gl.reason;
    gl.window.MakeCurrent();
    // The screen size given to the application matches the 160 by 90 window that the pixels are
    // read back from.
    App().screenWidth = 160;
    App().screenHeight = 90;
    RenderSystem& render = AddRender(*runtime, &gl.renderer);

    // Loads the room, draws two frames and returns the average gap between the strongest and
    // weakest colour channel. The wall's authored colour has channels 224, 48 and 32, a gap of
    // 192, while a colourless pixel has 0. The scene file is rewritten under the same name on each
    // call.
    auto spread = [&](bool withEffect) {
        WriteRoom(withEffect);
        LoadScene("Room");
        Frames(2);
        PixelImage image = gl.renderer.ReadPixels();
        double total = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.Pixel(x, y);
                total += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            }
        return total / (image.width * image.height);
    };
    // The plain room is measured first to show that there is colour to lose. Without this baseline
    // a black picture would pass the next check.
    EXPECT_GT(spread(false), 60) << "a red wall";
    EXPECT_LT(spread(true), 8) << "the effect's first pass takes the colour out";
    ASSERT_NE(render.EffectPool(), nullptr);
    const RenderTargetPoolStats& stats = render.EffectPool()->Stats();
    // Three temporaries are taken per frame but at most two exist together, so one must go back
    // before the last is taken. Zero alive at the end means that all of them were returned.
    EXPECT_LE(stats.peakAlive, 2);
    EXPECT_EQ(stats.alive, 0);
    EXPECT_EQ(stats.acquired % 3, 0) << "three temporaries a frame";
    EXPECT_GE(stats.acquired, 3);
    // The renderer belongs to the shared window and outlives this test, so the render system lets
    // go of it before the fixture takes the runtime down.
    render.SetRenderer(nullptr);
}

}  // namespace
