// What the render system tells the renderer, headless: the frame description it builds from
// the scene's components, authored in scene files or made in code.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/PostProfileAsset.h"
#include "platform/rig/CameraBrain.h"
#include "platform/rig/CameraRigSystem.h"
#include "platform/rig/VirtualCamera.h"

namespace RenderTest {
namespace {

using ::testing::HasSubstr;

// Adds nothing to the fixture but a suite name. No renderer is attached, so the tests read the
// frame description itself instead of pixels.
class RenderFrameTest : public RenderFixture {};

// Follows one authored scene from JSON to the finished frame: camera, two drawn objects, a lamp,
// fog and a filter. The resource files are written before the scene loads, because its components
// refer to them by path.
TEST_F(RenderFrameTest, ASceneFileDescribesTheFrame) {
    WriteResource("PostProfiles/Night.json",
                  R"({"name": "Night", "exposure": -0.5, "vignette": 0.4})");
    WriteResource("Materials/Wall.json", R"({"asset": "Material", "fields": {
        "color": "#806040FF", "texture": "wallpaper", "textureScale": [3, 2], "floats": {"_Wrap": 0.5}}})");
    WriteScene("Room", R"({"scene": "Room", "objects": [
      {"name": "Eye", "tag": "MainCamera", "position": [0, 1.1, 0], "components": [
        {"type": "Camera", "fields": {"fieldOfView": 50, "nearClip": 0.1, "farClip": 40,
                                      "clearColor": "#102030FF"}}]},
      {"name": "Ball", "position": [1, 1, 3], "scale": [0.5, 0.5, 0.5], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "sphere", "color": [1, 0, 0, 1],
           "emissionColor": "#FF8000FF", "emission": 2, "texture": "Fabric", "unlit": true,
           "alpha": 0.5, "castShadows": false}}]},
      {"name": "Wall", "position": [0, 1, 5], "components": [
        {"type": "MeshRenderer", "fields": {"material": "Materials/Wall", "color": [0, 1, 0, 1]}}]},
      {"name": "Lamp", "position": [0, 2.4, 2], "rotation": [90, 0, 0], "components": [
        {"type": "Light", "fields": {"type": "spot", "color": "#FFD090FF", "intensity": 2,
           "range": 6, "spotAngle": 70, "flickerAmount": 0.3}}]},
      {"name": "Air", "components": [
        {"type": "RenderSettings", "fields": {"ambientColor": [0.02, 0.02, 0.04, 1],
           "fogMode": "linear", "fogColor": "#000000FF", "fogStart": 2, "fogEnd": 12}}]},
      {"name": "PP", "components": [{"type": "PostProcessVolume", "fields": {"profile": "PostProfiles/Night"}}]}
    ]})");
    runtime->LoadSceneNow("Room");
    Step();
    const Engine::FrameDesc& f = render->BuildFrame();

    EXPECT_FLOAT_EQ(f.camera.fovDegrees, 50);
    EXPECT_FLOAT_EQ(f.camera.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(f.camera.farPlane, 40);
    // The aspect comes from the headless screen the fixture set to 160x90, not from the scene
    // file.
    EXPECT_FLOAT_EQ(f.camera.aspect, float(kWidth) / kHeight);
    EXPECT_NEAR(f.camera.Position().y, 1.1f, 1e-5f);
    // The z component holds blue, the 30 in #102030FF: 48 / 255 is about 0.188.
    EXPECT_NEAR(f.camera.clearColor.z, 0x30 / 255.0f, 1e-3f);

    // The two items are expected in the order of the scene's objects, ball and then wall, which
    // the indices below depend on.
    ASSERT_EQ(f.items.size(), 2u);
    const Engine::DrawItem& ball = f.items[0];
    EXPECT_EQ(ball.mesh, Engine::MeshKind::Sphere);
    // The scene writes "Fabric" and the material below writes "wallpaper", so texture names are
    // accepted in either case.
    EXPECT_EQ(ball.material.texture, Engine::TextureKind::Fabric);
    EXPECT_TRUE(ball.material.unlit);
    EXPECT_FLOAT_EQ(ball.material.emissionStrength, 2);
    EXPECT_NEAR(ball.material.emissionColor.y, 0x80 / 255.0f, 1e-3f);
    // The colour's own alpha is 1, so it is the separate alpha field of 0.5 that has to reach the
    // material.
    EXPECT_TRUE(ball.material.IsTransparent());
    EXPECT_FALSE(ball.castShadows);
    EXPECT_TRUE(ball.receiveShadows);
    // glm matrices are indexed by column first: [0][0] is the x scale, and [3][2] is the z part of
    // the translation.
    EXPECT_NEAR(ball.model[0][0], 0.5f, 1e-5f);
    EXPECT_NEAR(ball.model[3][2], 3, 1e-5f);
    const Engine::DrawItem& wall = f.items[1];
    // The wall names no mesh, so this also checks that a box is the default.
    EXPECT_EQ(wall.mesh, Engine::MeshKind::Box);
    EXPECT_EQ(wall.material.texture, Engine::TextureKind::Wallpaper)
        << "the material asset wins over the inline colour";
    // Red is 0x80 / 255, about 0.502, from the asset; the inline green would have given 0.
    EXPECT_NEAR(wall.material.color.x, 0x80 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(wall.material.textureScale.x, 3);
    EXPECT_FLOAT_EQ(wall.material.Float("_Wrap", 0), 0.5f);

    ASSERT_EQ(f.lights.size(), 1u);
    const Engine::LightDesc& lamp = f.lights[0];
    EXPECT_EQ(lamp.type, Engine::LightType::Spot);
    EXPECT_NEAR(lamp.position.y, 2.4f, 1e-5f);
    // A turn of 90 degrees about x takes the forward axis +Z to -Y.
    EXPECT_NEAR(lamp.direction.y, -1, 1e-4f) << "pitched 90 degrees down shines at the floor";
    EXPECT_FLOAT_EQ(lamp.spotAngle, 70);
    EXPECT_FLOAT_EQ(lamp.flickerAmount, 0.3f);

    EXPECT_NEAR(f.ambientColor.z, 0.04f, 1e-6f);
    EXPECT_EQ(f.fog.mode, Engine::FogMode::Linear);
    EXPECT_FLOAT_EQ(f.fog.end, 12);
    // Fatal on purpose, since the next lines dereference the optional.
    ASSERT_TRUE(f.post.has_value());
    EXPECT_EQ(f.post->name, "Night");
    EXPECT_FLOAT_EQ(f.post->exposure, -0.5f);
    EXPECT_EQ(f.cameraEffect, nullptr);
}

TEST_F(RenderFrameTest, OutOfRangeAndUnknownValuesRefuseTheFileNamingTheField) {
    struct Case {
        const char* component;
        const char* field;
    };
    // Each row is valid JSON with one bad value: a number out of range, an unknown enum name, or
    // text where a number belongs.
    const Case cases[] = {
        {R"({"type": "Camera", "fields": {"fieldOfView": 0}})", "fieldOfView"},
        {R"({"type": "Camera", "fields": {"nearClip": -1}})", "nearClip"},
        {R"({"type": "MeshRenderer", "fields": {"mesh": "cone"}})", "mesh"},
        {R"({"type": "MeshRenderer", "fields": {"texture": "marble"}})", "texture"},
        {R"({"type": "MeshRenderer", "fields": {"alpha": 1.5}})", "alpha"},
        {R"({"type": "MeshRenderer", "fields": {"textureScale": [0, 1]}})", "textureScale"},
        {R"({"type": "Light", "fields": {"type": "area"}})", "type"},
        {R"({"type": "Light", "fields": {"range": 0}})", "range"},
        {R"({"type": "Light", "fields": {"flickerAmount": 2}})", "flickerAmount"},
        {R"({"type": "RenderSettings", "fields": {"fogMode": "thick"}})", "fogMode"},
        {R"({"type": "PostProcessVolume", "fields": {"priority": "high"}})", "priority"},
    };
    for (const Case& c : cases) {
        // Wraps the component in a scene with a single object named Thing, so the error can be
        // checked for the object as well as the field. The same file is overwritten for each row.
        WriteScene("Bad", std::string(
                              R"({"scene": "Bad", "objects": [{"name": "Thing", "components": [)") +
                              c.component + "]}]}");
        try {
            runtime->LoadSceneNow("Bad");
            // Reached only if the load did not throw. The failure is not fatal, so the remaining
            // rows still run; an exception of another type would escape the catch and fail the
            // test.
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const Engine::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.field)) << c.component;
            EXPECT_THAT(e.what(), HasSubstr("Thing")) << c.component;
        }
    }
}

// A refused or absent asset comes back as null instead of throwing, unlike a bad scene file, so a
// faulty look does not stop the game from loading.
TEST_F(RenderFrameTest, BadMaterialsAndProfilesLoadAsNoneWithOneLogLine) {
    WriteResource("Materials/Odd.json", R"({"asset": "Material", "fields": {"shader": "Swirl"}})");
    WriteResource("Materials/Short.json",
                  R"({"asset": "Material", "fields": {"passes": ["A", "B", "C"]}})");
    WriteResource("PostProfiles/Typo.json", R"({"exposur": 1})");
    // Has to exist before the first load, or the messages counted below would be missed.
    Engine::LogCapture capture;
    // The second pass repeats the four failed loads. The counts of 1 below hold only if a failure
    // is not logged again on a later request, as would happen with a component that asks every
    // frame.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(Engine::Resources::Load<Engine::MaterialAsset>("Materials/Odd"), nullptr);
        EXPECT_EQ(Engine::Resources::Load<Engine::MaterialAsset>("Materials/Short"), nullptr);
        EXPECT_EQ(Engine::Resources::Load<Engine::PostProfileAsset>("PostProfiles/Typo"), nullptr);
        EXPECT_EQ(Engine::Resources::Load<Engine::PostProfileAsset>("PostProfiles/Gone"), nullptr);
    }
    EXPECT_EQ(capture.CountContaining("Swirl"), 1);
    EXPECT_EQ(capture.CountContaining("passes"), 1);
    EXPECT_EQ(capture.CountContaining("exposur"), 1);
    EXPECT_EQ(capture.CountContaining("PostProfiles/Gone"), 1);
    // The three files that exist but cannot be used are logged at a different level from the
    // absent one.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 1) << "only the missing file warns";
}

// Cameras are taken out one at a time to show who comes next: High is tagged with depth 1, Low is
// tagged but lower, and UICam has depth 5 but no tag. Distinct fields of view tell them apart in
// the built frame.
TEST_F(RenderFrameTest, TheMainCameraIsTaggedThenDeepest) {
    Engine::Camera& ui = MakeCamera("UICam", {0, 0, -10}, {0, 0, 0}, false);
    ui.depth = 5;
    ui.fieldOfView = 20;
    Engine::Camera& low = MakeCamera("Low", {0, 1, 0}, {0, 1, 1});
    low.fieldOfView = 30;
    Engine::Camera& high = MakeCamera("High", {0, 1, 0}, {0, 1, 1});
    high.fieldOfView = 40;
    high.depth = 1;

    EXPECT_EQ(Engine::Camera::Main(), &high);
    high.SetEnabled(false);
    EXPECT_EQ(Engine::Camera::Main(), &low) << "tagged beats a deeper untagged camera";
    // Switches off the whole object this time, where High lost only its component; both ways must
    // remove a camera from the choice.
    low.Owner().SetActive(false);
    EXPECT_EQ(Engine::Camera::Main(), &ui) << "with no tagged camera the deepest one draws";
    Step();
    EXPECT_FLOAT_EQ(render->BuildFrame().camera.fovDegrees, 20);

    ui.SetEnabled(false);
    EXPECT_EQ(Engine::Camera::Main(), nullptr);
    // The box gives the frame something it could draw, so the empty list below is due to the
    // missing camera.
    MakeBox("Box", {0, 0, 3}, {1, 1, 1});
    EXPECT_TRUE(render->BuildFrame().items.empty()) << "with no camera nothing is drawn";
}

TEST_F(RenderFrameTest, TheCameraRigSetsTheFieldOfViewWhileItDrives) {
    // The rig has to be added to the runtime before the step that lets the brain drive the camera.
    Engine::AddCameraRig(*runtime);
    Engine::Camera& eye = MakeCamera("Eye", {0, 1, 0}, {0, 1, 1});
    eye.fieldOfView = 60;
    Engine::CameraBrain& brain = eye.Owner().AddComponent<Engine::CameraBrain>();
    // Runs the brain in the late update, so a single Step is enough for the result to reach the
    // frame.
    brain.updateMethod = Engine::BrainUpdate::LateUpdate;
    Engine::SceneObject& vcamObject = runtime->CreateObject("ThirdPersonCam");
    vcamObject.GetTransform().SetPosition({0, 2, -3});
    Engine::VirtualCamera& vcam = vcamObject.AddComponent<Engine::VirtualCamera>();
    vcam.fieldOfView = 35;

    Step();
    ASSERT_TRUE(brain.IsDriving());
    EXPECT_FLOAT_EQ(render->BuildFrame().camera.fovDegrees, 35);
    // Frame() reads the description just built by the line above. The height of 2 belongs to the
    // virtual camera; the real one was placed at 1.
    EXPECT_NEAR(render->Frame().camera.Position().y, 2, 1e-4f);

    vcamObject.SetActive(false);
    Step();
    // With no virtual camera left, the authored 60 returns, so driving must not have overwritten
    // it for good.
    EXPECT_FLOAT_EQ(render->BuildFrame().camera.fovDegrees, 60);
}

// After the first Step, the profiles and volumes change without another one. Each BuildFrame must
// therefore look up the active volumes and their profiles afresh.
TEST_F(RenderFrameTest, TheVolumeProfileSwapsAndTheWinningVolumeGivesTheLook) {
    WriteResource("PostProfiles/Sepia.json", R"({"name": "Sepia", "saturation": 0.2})");
    MakeCamera("Eye", {0, 1, 0}, {0, 1, 1});
    Engine::SceneObject& pp = runtime->CreateObject("PP");
    Engine::PostProcessVolume& volume = pp.AddComponent<Engine::PostProcessVolume>();
    Step();
    EXPECT_FALSE(render->BuildFrame().post.has_value()) << "no profile: the neutral look";

    Engine::PostProfile grey;
    grey.name = "Grey";
    grey.saturation = 0;
    volume.SetProfile(Engine::PostProfileAsset::Make(grey));
    EXPECT_EQ(render->BuildFrame().post->name, "Grey");

    // An authored call names the profile by path, the way the chapters' buttons do.
    EXPECT_TRUE(pp.SendMessage("SetProfile", "PostProfiles/Sepia"));
    EXPECT_EQ(render->BuildFrame().post->name, "Sepia");
    // Both sides are compared as pointers, so a second load has to return the same object and not
    // an equal copy.
    EXPECT_EQ(volume.Profile(),
              Engine::Resources::Load<Engine::PostProfileAsset>("PostProfiles/Sepia"))
        << "one shared copy, so game code can compare profiles";

    Engine::PostProcessVolume& strong =
        runtime->CreateObject("Override").AddComponent<Engine::PostProcessVolume>();
    // The first volume keeps its default priority, so 2 puts this one ahead. Once its object is
    // inactive, the first volume's Sepia must show again.
    strong.priority = 2;
    strong.SetProfile(Engine::PostProfileAsset::Make(grey));
    EXPECT_EQ(render->BuildFrame().post->name, "Grey");
    strong.Owner().SetActive(false);
    EXPECT_EQ(render->BuildFrame().post->name, "Sepia");

    pp.SetActive(false);  // the pause menu hides the filter
    EXPECT_FALSE(render->BuildFrame().post.has_value());
}

// The brightness material is optional: its absence means an offset of 0 and no warning, unlike a
// profile that is asked for by name and not found.
TEST_F(RenderFrameTest, WithoutABrightnessMaterialNothingIsAddedAndNothingWarns) {
    MakeCamera("Eye", {0, 1, 0}, {0, 1, 1});
    // Starts capturing before the frame is built, because the lookup of the material happens
    // during that build.
    Engine::LogCapture capture;
    EXPECT_FLOAT_EQ(render->BuildFrame().brightness, 0);
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 0);
}

// Follows the value through its three sources in turn: 0.02 from the resource file, 0.07 set on
// the loaded asset, and 0.1 from a material named by the scene, which wins over the resource.
TEST_F(RenderFrameTest, BrightnessComesFromTheBrightnessMaterial) {
    WriteResource("Materials/Brightness.json",
                  R"({"asset": "Material", "fields": {"floats": {"_Brightness": 0.02}}})");
    MakeCamera("Eye", {0, 1, 0}, {0, 1, 1});
    EXPECT_FLOAT_EQ(render->BuildFrame().brightness, 0.02f);
    // The options screen holds the same asset and sets the parameter on it.
    auto material = Engine::Resources::Load<Engine::MaterialAsset>("Materials/Brightness");
    ASSERT_NE(material, nullptr);
    // Works only if Load returned the very object the render system reads. With separate copies,
    // the next frame would still show 0.02.
    material->SetFloat("_Brightness", 0.07f);
    EXPECT_FLOAT_EQ(render->BuildFrame().brightness, 0.07f);

    // A scene can name its own.
    auto own = std::make_shared<Engine::MaterialAsset>();
    own->SetFloat("_Brightness", 0.1f);
    runtime->CreateObject("Air").AddComponent<Engine::RenderSettings>().brightnessMaterial = own;
    EXPECT_FLOAT_EQ(render->BuildFrame().brightness, 0.1f);
}

TEST_F(RenderFrameTest, TheMainCameraDrawsOnlyTheLayersItSees) {
    Engine::Camera& eye = MakeCamera("Eye", {0, 1, 0}, {0, 1, 1});
    MakeBox("Near", {0, 1, 3}, {1, 1, 1});
    // Sits at the same place and size as the first box, so falling outside the view cannot explain
    // why it is missing.
    Engine::MeshRenderer& hidden = MakeBox("Hud", {0, 1, 3}, {1, 1, 1});
    hidden.Owner().layer = 5;
    // Bit n of the mask stands for layer n. Clearing bit 5 hides layer 5 and leaves the other
    // layers visible.
    eye.cullingMask = ~(1 << 5);
    EXPECT_EQ(render->BuildFrame().items.size(), 1u);
    // All bits of -1 are set, so every layer is drawn and the second box returns.
    eye.cullingMask = -1;
    EXPECT_EQ(render->BuildFrame().items.size(), 2u);
}

}  // namespace
}  // namespace RenderTest
