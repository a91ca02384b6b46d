// The render content the game ships loads as authored: every filter profile and material,
// and the renderer's try-out room, whose parts all reach the frame description.

#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/PostProfileAsset.h"

namespace RenderTest {
namespace {

// Runs the fixture on the source tree's assets, so a broken shipped file fails here. No GL is
// attached: the tests load assets and build a frame description without drawing.
class ShippedContentTest : public RenderFixture {
protected:
    // The game's own assets instead of the fixture's empty folder.
    std::filesystem::path AssetsDir() const override {
        return std::filesystem::path(DUSK_SOURCE_DIR) / "assets";
    }
    static std::filesystem::path Resources() {
        return std::filesystem::path(DUSK_SOURCE_DIR) / "assets" / "resources";
    }
};

TEST_F(ShippedContentTest, EveryProfileAndMaterialLoads) {
    Engine::LogCapture capture;
    int profiles = 0, materials = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Resources() / "PostProfiles")) {
        // Resource paths carry no extension: Default.json is loaded as PostProfiles/Default.
        std::string path = "PostProfiles/" + entry.path().stem().string();
        EXPECT_NE(Engine::Resources::Load<Engine::PostProfileAsset>(path), nullptr) << path;
        ++profiles;
    }
    for (const auto& entry : std::filesystem::directory_iterator(Resources() / "Materials")) {
        std::string path = "Materials/" + entry.path().stem().string();
        auto material = Engine::Resources::Load<Engine::MaterialAsset>(path);
        ASSERT_NE(material, nullptr) << path;
        // A material may hold values alone, with no passes; there are no shader sources to check
        // then.
        if (material->HasPasses()) {
            std::array<std::string, Engine::MaterialAsset::PassCount> passes;
            std::string error;
            EXPECT_TRUE(material->PassSources(passes, error)) << path << ": " << error;
        }
        ++materials;
    }
    // The minimum counts keep an empty folder from passing, since the loops above would then check
    // nothing.
    EXPECT_GE(profiles, 4) << "the options screen cycles through four filters";
    EXPECT_GE(materials, 1);
    // An asset that loads but logs a complaint fails too. The message is built only on failure, so
    // front() is not called on an empty list.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().second;
    auto brightness = Engine::Resources::Load<Engine::MaterialAsset>("Materials/Brightness");
    ASSERT_NE(brightness, nullptr);
    EXPECT_TRUE(brightness->HasFloat("_Brightness"));
}

TEST_F(ShippedContentTest, TheTryOutRoomDescribesADarkLampLitFrame) {
    runtime->LoadSceneNow("RenderCheck");
    runtime->StepFrames(2, 1.0f / 60.0f);
    const Engine::FrameDesc& f = render->BuildFrame();
    EXPECT_GT(f.items.size(), 20u);
    EXPECT_NEAR(f.camera.Position().y, 1.1f, 0.05f) << "a child's eyes";
    EXPECT_GE(f.lights.size(), 2u);
    EXPECT_EQ(f.fog.mode, Engine::FogMode::Exponential);
    // An ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(f.post.has_value());
    EXPECT_EQ(f.post->name, "Default");
    // The sum of three channels, so about 0.1 each.
    EXPECT_LT(f.ambientColor.x + f.ambientColor.y + f.ambientColor.z, 0.3f) << "night in the house";
    EXPECT_FALSE(f.ui.empty()) << "the caption";
}

}  // namespace
}  // namespace RenderTest
