// The picture a scene built from components gives through the GL renderer (SDL's offscreen
// driver), judged by image statistics: the filter profile, the brightness setting, a
// right-to-left label and the camera's four-pass effect each change it the way the game
// expects, and textures the UI hands over reach the screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "GlTestContext.h"
#include "RenderFixture.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/RenderTargetPool.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"

namespace RenderTest {
namespace {

using Engine::PixelImage;
using Engine::Testing::Measure;
using Engine::Testing::Region;

// Tests that need a room call BuildRoom first, then call Frame for each picture and compare the
// Measure results of two pictures. The label and sprite tests make their own canvas instead, so
// `camera` and `volume` stay null there.
class RenderSceneTest : public RenderFixture {
protected:
    // A grey box in warm lamplight, in a little fog, under a filter volume with the neutral look.
    void BuildRoom() {
        // The profiles are written first because SetProfileByPath loads Plain by path at the end
        // of this method. Plain sets nothing but its name, so it can stand for the neutral look.
        WriteResource("PostProfiles/Plain.json", R"({"name": "Plain"})");
        WriteResource("PostProfiles/Grey.json", R"({"name": "Grey", "saturation": 0})");
        WriteResource("PostProfiles/Bright.json", R"({"name": "Bright", "exposure": 1.5})");
        camera = &MakeCamera("Eye", {0, 1.1f, 0}, {0, 1, 4});
        camera->clearColor = {0.02f, 0.02f, 0.03f, 1};
        MakeBox("Box", {0, 1, 4}, {2.5f, 2, 1}, {0.75f, 0.75f, 0.75f, 1});
        MakeLamp({0.4f, 1.8f, 2.2f}, 6, 3);
        Engine::RenderSettings& air =
            runtime->CreateObject("Air").AddComponent<Engine::RenderSettings>();
        air.ambientColor = {0.04f, 0.04f, 0.05f, 1};
        air.fogMode = Engine::FogMode::Exponential;
        air.fogColor = {0.02f, 0.02f, 0.03f, 1};
        air.fogDensity = 0.08f;
        volume = &runtime->CreateObject("PP").AddComponent<Engine::PostProcessVolume>();
        volume->SetProfileByPath("PostProfiles/Plain");
        // A failed ASSERT returns from BuildRoom alone; the calling test would still go on to its
        // next line.
        ASSERT_NE(volume->Profile(), nullptr);
    }
    // Steps the game, then reads the picture back from the shared renderer, so two calls in a row
    // give two successive frames. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    PixelImage Frame() {
        Step();
        EXPECT_GT(render->FramesDrawn(), 0);
        return Engine::Testing::GlTestContext::Get().Renderer().ReadPixels();
    }
    // Corners in the order x0, y0, x1, y1, with the far edge excluded: 50 by 40 pixels centred on
    // (80, 45), the middle of the 160x90 picture.
    static Region BoxArea() { return {55, 25, 105, 65}; }  // the box fills the middle
    static Region Corner() { return {0, 0, 12, 12}; }

    Engine::Camera* camera = nullptr;
    Engine::PostProcessVolume* volume = nullptr;
};

// Expands to two statements, so it must not be the unbraced body of an if. REQUIRE_GL comes first
// because the second statement already uses the GL context's renderer.
#define ATTACH_GL() \
    REQUIRE_GL();   \
    Engine::AddRender(*runtime, &Engine::Testing::GlTestContext::Get().Renderer())

TEST_F(RenderSceneTest, SwappingTheProfileChangesThePicture) {
    ATTACH_GL();
    BuildRoom();
    PixelImage plain = Frame();
    // The baseline for the rest of the test: the grey, bright and no-volume pictures are all
    // compared with these numbers.
    auto lit = Measure(plain, BoxArea());
    EXPECT_GT(lit.luma, Measure(plain, Corner()).luma + 25) << "the lamp lights the box";
    EXPECT_GT(lit.spread, 8) << "warm light tints the grey box";

    volume->SetProfileByPath("PostProfiles/Grey");
    auto grey = Measure(Frame(), BoxArea());
    // With saturation 0 the channels must come together, from a spread above 8 to below 2.5, while
    // the brightness stays roughly where it was.
    EXPECT_LT(grey.spread, 2.5f);
    EXPECT_NEAR(grey.luma, lit.luma, 25);

    volume->SetProfileByPath("PostProfiles/Bright");
    EXPECT_GT(Measure(Frame(), BoxArea()).luma, lit.luma + 20);

    volume->Owner().SetActive(false);  // no volume: the neutral look again
    // The tolerance is tight because a profile that sets nothing and no volume at all should give
    // the same picture.
    EXPECT_NEAR(Measure(Frame(), BoxArea()).luma, lit.luma, 2);
}

TEST_F(RenderSceneTest, RaisingBrightnessLiftsTheWholePicture) {
    WriteResource("Materials/Brightness.json",
                  R"({"asset": "Material", "fields": {"floats": {"_Brightness": 0}}})");
    ATTACH_GL();
    BuildRoom();
    PixelImage before = Frame();
    auto material = Engine::Resources::Load<Engine::MaterialAsset>("Materials/Brightness");
    ASSERT_NE(material, nullptr);
    // This changes the loaded material and not the file, so the picture follows only if the
    // renderer reads the same object that Load returned.
    material->SetFloat("_Brightness", 0.1f);
    PixelImage after = Frame();
    EXPECT_GT(Measure(after).luma, Measure(before).luma + 10);
    // The corner is close to black, where multiplying would change little. A rise of more than 10
    // here shows that brightness is added.
    EXPECT_GT(Measure(after, Corner()).luma, Measure(before, Corner()).luma + 10)
        << "even the dark corners come up";
}

TEST_F(RenderSceneTest, TheFourPassEffectRunsAndGivesItsTargetsBack) {
    // Tint 1 and vignette 0 leave the picture as it is, so apart from a slight blur the loss of
    // colour is what the measurements see. That is why luma may be compared with the plain frame.
    WriteResource("Materials/Memory.json", R"({"asset": "Material", "fields": {
        "shader": "BlurTint",
        "floats": {"uDesaturate": 1, "uBlurRadius": 2, "uTintR": 1, "uTintG": 1, "uTintB": 1,
                   "uVignette": 0}}})");
    ATTACH_GL();
    BuildRoom();
    auto plain = Measure(Frame(), BoxArea());

    Engine::CameraEffect& effect = camera->Owner().AddComponent<Engine::CameraEffect>();
    effect.material = Engine::Resources::Load<Engine::MaterialAsset>("Materials/Memory");
    ASSERT_NE(effect.material, nullptr);
    auto memory = Measure(Frame(), BoxArea());
    EXPECT_LT(memory.spread, plain.spread * 0.3f) << "pass 0 took the colour out";
    EXPECT_NEAR(memory.luma, plain.luma, 25);
    // A second frame with the effect on, so that the pool counters below cover two runs and can
    // show reuse.
    Frame();

    const Engine::RenderTargetPool* pool = render->EffectPool();
    ASSERT_NE(pool, nullptr);
    // The counters add up over frames: 3 targets times 2 frames is 6. Equal acquired and released
    // counts leave none alive.
    EXPECT_EQ(pool->Stats().acquired, 6) << "three temporaries a frame";
    EXPECT_EQ(pool->Stats().released, 6);
    EXPECT_EQ(pool->Stats().alive, 0);
    // Three targets are taken in a frame but no more than two are held at once, so one has to go
    // back before the third is taken.
    EXPECT_EQ(pool->Stats().peakAlive, 2);
    EXPECT_LE(pool->Stats().created, 3) << "the second frame reuses the first one's targets";

    // The material's floats are read every frame.
    effect.material->SetFloat("uDesaturate", 0);
    // This is the third frame with the effect on, which brings the acquired count to 9 before the
    // effect is switched off.
    EXPECT_GT(Measure(Frame(), BoxArea()).spread, plain.spread * 0.6f);

    effect.SetEnabled(false);
    Frame();
    EXPECT_EQ(pool->Stats().acquired, 9);
    Frame();
    EXPECT_EQ(pool->Stats().acquired, 9) << "a switched-off effect does not run";
}

// Ink of a label: pixels clearly brighter than the black behind it, on each half of its box,
// and how much of the rectangle around all of it they fill (glyphs leave room between their
// strokes; blank quads where the atlas did not arrive would fill it).
struct Ink {
    int left = 0, right = 0;
    // Share from 0 to 1; it stays 0 when no ink was found.
    float fill = 0;
};
// Tests the first colour channel alone, which is enough for white text on black. A pixel in the
// middle column counts as right.
Ink InkIn(const PixelImage& im, Region box) {
    Ink ink;
    const int middle = (box.x0 + box.x1) / 2;
    // The rectangle starts inside out, for instance x0 = 155 and x1 = 5, so the first bright pixel
    // sets all four edges. If there is none it stays that way, and the test before the division
    // skips it.
    int x0 = box.x1, x1 = box.x0, y0 = box.y1, y1 = box.y0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            if (im.Pixel(x, y)[0] > 100) {
                (x < middle ? ink.left : ink.right)++;
                // The far edges are kept one past the last pixel, so a single bright pixel gives a
                // 1 by 1 rectangle and not an empty one.
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
    if (x1 > x0 && y1 > y0) ink.fill = float(ink.left + ink.right) / float((x1 - x0) * (y1 - y0));
    return ink;
}

TEST_F(RenderSceneTest, ARightToLeftLabelWeighsToTheRightOfItsBox) {
    ATTACH_GL();
    Engine::SceneObject& canvasObject = runtime->CreateObject("Canvas");
    Engine::Canvas& canvas = canvasObject.AddComponent<Engine::Canvas>();
    canvas.scaleWithScreenSize = false;  // one unit a pixel in the small test window
    Engine::SceneObject& labelObject = runtime->CreateObject("Label", &canvasObject.GetTransform());
    Engine::RectTransform& rect = labelObject.AddComponent<Engine::RectTransform>();
    // Centred in 160x90 this leaves (160 - 150) / 2 = 5 pixels at each side and (90 - 40) / 2 = 25
    // above and below, which gives the box below.
    rect.sizeDelta = {150, 40};
    Engine::TextLabel& label = labelObject.AddComponent<Engine::TextLabel>();
    label.SetFontSize(22);
    label.color = {1, 1, 1, 1};
    // The box spans x 5..155 and rows 25..65 of the 160x90 picture.
    const Region box{5, 25, 155, 65};

    label.SetFont("arabic");
    label.SetText("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");  // "hello" in Arabic
    Ink arabic = InkIn(Frame(), box);
    // Guards the next check, since a label that drew nothing has a fill of 0 and would pass it.
    EXPECT_GT(arabic.left + arabic.right, 40);
    EXPECT_LT(arabic.fill, 0.45f) << "glyphs, not blank quads: the atlas reached the screen";
    EXPECT_GT(arabic.right, arabic.left * 4)
        << arabic.left << " left, " << arabic.right << " right";

    // The same label with no alignment set in between, so the change of side has to come from the
    // text and its font.
    label.SetFont("latin");
    label.SetText("Hello");
    Ink latin = InkIn(Frame(), box);
    EXPECT_GT(latin.left, latin.right * 4) << latin.left << " left, " << latin.right << " right";
    EXPECT_LT(latin.fill, 0.45f);
}

TEST_F(RenderSceneTest, TheOpenListHidesWhatLiesUnderIt) {
    ATTACH_GL();
    Engine::SceneObject& canvasObject = runtime->CreateObject("Canvas");
    canvasObject.AddComponent<Engine::Canvas>().scaleWithScreenSize = false;
    // A white patch (x 90..130, rows 55..75) where the list will open, as the options'
    // "0%" and Back lie under the language list.
    Engine::SceneObject& patch = runtime->CreateObject("Patch", &canvasObject.GetTransform());
    Engine::RectTransform& patchRect = patch.AddComponent<Engine::RectTransform>();
    patchRect.anchoredPosition = {30, -20};
    patchRect.sizeDelta = {40, 20};
    patch.AddComponent<Engine::Image>().color = {1, 1, 1, 1};
    // The dropdown spans rows 5..25; its three entries open below it, down to row 85.
    Engine::SceneObject& drop = runtime->CreateObject("Language", &canvasObject.GetTransform());
    Engine::RectTransform& dropRect = drop.AddComponent<Engine::RectTransform>();
    dropRect.anchoredPosition = {0, 30};
    dropRect.sizeDelta = {100, 20};
    Engine::Dropdown& dropdown = drop.AddComponent<Engine::Dropdown>();
    dropdown.options = {{"A", ""}, {"B", ""}, {"C", ""}};
    dropdown.itemHeight = 20;
    dropdown.itemFontSize = 10;
    dropdown.listColor = {0.1f, 0.08f, 0.06f, 0.97f};  // the shipped menus' nearly opaque brown
    const Region overPatch{100, 58, 120, 72}, besidePatch{60, 58, 80, 72};

    EXPECT_GT(Measure(Frame(), overPatch).luma, 250) << "the patch shows while the list is shut";
    dropdown.Show();
    ASSERT_TRUE(dropdown.IsOpen());
    PixelImage open = Frame();
    EXPECT_LT(Measure(open, besidePatch).luma, 30) << "the list's own colour";
    EXPECT_NEAR(Measure(open, overPatch).luma, Measure(open, besidePatch).luma, 0.5f)
        << "nothing of the patch shows through the list";
}

TEST_F(RenderSceneTest, SpritesReachTheScreenAndFollowTheirVersion) {
    ATTACH_GL();
    Engine::SceneObject& canvasObject = runtime->CreateObject("Canvas");
    canvasObject.AddComponent<Engine::Canvas>().scaleWithScreenSize = false;
    Engine::SceneObject& picture = runtime->CreateObject("Picture", &canvasObject.GetTransform());
    picture.AddComponent<Engine::RectTransform>().sizeDelta = {60, 40};
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->width = sprite->height = 2;
    // Two by two pixels of four bytes make 16. The loop then sets bytes 0 and 3 of each pixel, red
    // and alpha.
    sprite->rgba.assign(16, 0);
    for (int i = 0; i < 4; ++i) sprite->rgba[i * 4] = sprite->rgba[i * 4 + 3] = 255;
    picture.AddComponent<Engine::Image>().sprite = sprite;
    // The 60x40 picture covers x 50..110 and rows 25..65, so this region lies well inside its
    // edges.
    const Region middle{70, 40, 90, 50};

    auto red = Measure(Frame(), middle);
    EXPECT_GT(red.mean.x, 200);
    EXPECT_LT(red.mean.y, 30);

    // Edits the pixels in place, in the object the Image shares, and leaves alpha at 255.
    for (int i = 0; i < 4; ++i) {
        sprite->rgba[i * 4] = 0;
        sprite->rgba[i * 4 + 1] = 255;
    }
    auto unchanged = Measure(Frame(), middle);
    EXPECT_GT(unchanged.mean.x, 200) << "without a new version the upload stays";
    // Whoever edits `rgba` has to raise `version` as well, or the screen keeps the old pixels.
    sprite->version++;
    auto green = Measure(Frame(), middle);
    EXPECT_LT(green.mean.x, 30);
    EXPECT_GT(green.mean.y, 200);
}

}  // namespace
}  // namespace RenderTest
