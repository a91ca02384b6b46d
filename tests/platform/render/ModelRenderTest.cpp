// Models drawn by mesh renderers: the node objects a model spawns, the authored fields'
// errors, and the picture through the GL renderer (SDL's offscreen driver), judged by image
// statistics.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "RenderFixture.h"
#include "platform/model/ModelAsset.h"

namespace RenderTest {
namespace {

using Engine::PixelImage;
using Engine::Testing::Measure;
using Engine::Testing::Region;
using ::testing::HasSubstr;

class ModelRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        std::filesystem::create_directories(root_ / "assets" / "models");
        std::filesystem::copy_file(
            std::string(DUSK_SOURCE_DIR) + "/tests/fixtures/models/figure.glb",
            root_ / "assets" / "models" / "figure.glb");
    }

    // A scene with one object "Thing" whose mesh renderer has `fields`.
    void WriteThing(const std::string& fields) {
        WriteScene("Shop", R"({"scene": "Shop", "objects": [
          {"name": "Thing", "components": [{"type": "MeshRenderer", "fields": )" +
                               fields + R"(}]}]})");
    }
    Engine::SceneObject* Find(const std::string& name) {
        Engine::SceneObject* found = nullptr;
        runtime->ForEachObject([&](Engine::SceneObject& o) {
            if (o.name == name) found = &o;
        });
        return found;
    }
};

TEST_F(ModelRenderTest, AModelSpawnsItsNodesAsChildObjects) {
    WriteThing(R"({"model": "models/figure.glb"})");
    runtime->LoadSceneNow("Shop");
    Step();
    Engine::SceneObject* thing = Find("Thing");
    ASSERT_NE(thing, nullptr);
    Engine::Transform& t = thing->GetTransform();
    ASSERT_NE(t.Find("Armature/Root/Tip"), nullptr);
    EXPECT_NEAR(t.Find("Armature/Root/Tip")->LocalPosition().y, 1, 1e-6f);
    ASSERT_NE(t.Find("Sign"), nullptr);
    ASSERT_NE(t.Find("Bar"), nullptr);
    auto* r = thing->GetComponent<Engine::MeshRenderer>();
    ASSERT_EQ(r->ModelParts().size(), 2u) << "the sign and the bar";

    // The box around the model follows its joints.
    Engine::Aabb before = r->WorldBounds();
    EXPECT_NEAR(before.max.y, 2, 1e-5f);
    t.Find("Armature/Root")->SetLocalPosition({0, 1, 0});
    EXPECT_NEAR(r->WorldBounds().max.y, 3, 1e-5f);

    // A model set again (an instance overriding its template's) replaces the nodes.
    r->SetModel(r->Model());
    EXPECT_EQ(t.ChildCount(), 3);
    ASSERT_NE(t.Find("Armature/Root/Tip"), nullptr);
    EXPECT_TRUE(t.Find("Armature/Root/Tip")->Owner().ActiveInHierarchy());
    Step();
    int tips = 0;
    runtime->ForEachObject([&](Engine::SceneObject& o) { tips += o.name == "Tip"; });
    EXPECT_EQ(tips, 1);

    // A picked node: only its mesh, drawn at the object; nothing else spawned.
    WriteThing(R"({"model": "models/figure.glb", "node": "Sign"})");
    runtime->LoadSceneNow("Shop");
    Step();
    thing = Find("Thing");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetTransform().ChildCount(), 0);
    r = thing->GetComponent<Engine::MeshRenderer>();
    ASSERT_EQ(r->ModelParts().size(), 1u);
    EXPECT_EQ(r->PartTransform(r->ModelParts()[0]), &thing->GetTransform());
}

TEST_F(ModelRenderTest, ChildrenAuthoredUnderANodesPathHangFromThatNode) {
    // A lamp held at the tip: "Armature" and "Root" stand for the model's nodes; "Lamp" has a
    // renderer of its own and hangs from the tip; "Label" names no node and stays put.
    WriteScene("Shop", R"({"scene": "Shop", "objects": [
      {"name": "Thing", "components": [{"type": "MeshRenderer", "fields": {"model": "models/figure.glb"}}],
       "children": [
         {"name": "Armature", "children": [{"name": "Root", "children": [{"name": "Tip", "children": [
           {"name": "Lamp", "position": [0, 0.5, 0], "components": [{"type": "MeshRenderer"}]}]}]}]},
         {"name": "Label", "position": [2, 0, 0]}
       ]}]})");
    runtime->LoadSceneNow("Shop");
    Step();
    Engine::SceneObject* thing = Find("Thing");
    ASSERT_NE(thing, nullptr);
    Engine::Transform& t = thing->GetTransform();
    Engine::Transform* lamp = t.Find("Armature/Root/Tip/Lamp");
    ASSERT_NE(lamp, nullptr) << "the lamp hangs from the model's tip";
    EXPECT_NEAR(lamp->LocalPosition().y, 0.5f, 1e-6f) << "where the scene placed it on the tip";
    auto* r = thing->GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(lamp->Parent(), r->NodeObject(r->Model()->FindNode("Armature/Root/Tip")));
    ASSERT_NE(t.Find("Label"), nullptr);
    EXPECT_EQ(t.Find("Armature"), r->NodeObject(r->Model()->FindNode("Armature")))
        << "the stand-ins are out of the way";

    // Moving the model's joint carries what it holds.
    r->NodeObject(r->Model()->FindNode("Armature/Root"))->SetLocalPosition({0, 1, 0});
    EXPECT_NEAR(lamp->Position().y, 1 + 1 + 0.5f, 1e-5f);
}

TEST_F(ModelRenderTest, ABadModelReferenceRefusesTheFileNamingTheField) {
    std::ofstream(root_ / "assets" / "models" / "junk.glb") << "this is not a model";
    struct Case {
        const char* fields;
        const char* message;
        const char* field = "field 'model'";
    };
    for (const Case& c : std::vector<Case>{
             {R"({"model": "models/missing.glb"})", "models/missing.glb: no such model file"},
             {R"({"model": "models/junk.glb"})", "models/junk.glb: not a glTF binary file"},
             {R"({"model": "../secret.glb"})", "is not a model path"},
             {R"({"model": "models/figure.glb", "node": "Hat"})", "has no node 'Hat'"},
             {R"({"model": "models/figure.glb", "node": "Bar"})", "joints outside the picked node"},
             {R"({"model": 3})", "field 'model'"},
             {R"({"mesh": "box", "node": "Sign"})", "this renderer names none", "field 'node'"},
         }) {
        WriteThing(c.fields);
        try {
            runtime->LoadSceneNow("Shop");
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const Engine::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr("object 'Thing'")) << c.fields;
            EXPECT_THAT(e.what(), HasSubstr(c.field)) << c.fields;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.fields;
        }
    }
}

#define ATTACH_GL() \
    REQUIRE_GL();   \
    Engine::AddRender(*runtime, &Engine::Testing::GlTestContext::Get().Renderer())

TEST_F(ModelRenderTest, TheTexturedSignShowsItsPictureTheRightWayRound) {
    ATTACH_GL();
    WriteThing(R"({"model": "models/figure.glb", "node": "Sign"})");
    runtime->LoadSceneNow("Shop");
    MakeCamera("Eye", {0, 0.5f, 1.3f}, {0, 0.5f, 0});
    MakeLamp({0, 0.6f, 1.0f}, 6, 3, {1, 1, 1, 1});
    Step();
    PixelImage image = Engine::Testing::GlTestContext::Get().Renderer().ReadPixels();
    ASSERT_FALSE(image.Empty());
    // The sign fills the middle; its picture's left half (orange) on the viewer's left.
    auto left = Measure(image, {kWidth / 2 - 30, 30, kWidth / 2 - 8, 60});
    auto right = Measure(image, {kWidth / 2 + 8, 30, kWidth / 2 + 30, 60});
    EXPECT_GT(left.mean.x, left.mean.z + 40) << "orange on the left";
    EXPECT_GT(right.mean.z, right.mean.x + 40) << "teal on the right";
    EXPECT_GT(left.luma, 25) << "lit";

    // Seen from behind, the one-sided sign is not drawn.
    Find("Thing")->GetTransform().SetLocalEulerAngles({0, 180, 0});
    Step();
    image = Engine::Testing::GlTestContext::Get().Renderer().ReadPixels();
    EXPECT_LT(Measure(image, {kWidth / 2 - 30, 30, kWidth / 2 + 30, 60}).luma, 8);
}

TEST_F(ModelRenderTest, TheSkinnedBarBendsWhereItsJointTurns) {
    ATTACH_GL();
    WriteThing(R"({"model": "models/figure.glb"})");
    runtime->LoadSceneNow("Shop");
    Engine::Transform& thing = Find("Thing")->GetTransform();
    thing.Find("Sign")->SetLocalPosition({4, 0, 0});  // out of the way
    MakeCamera("Eye", {0, 1, 4}, {0, 1, 0});
    MakeLamp({0, 1.2f, 2.5f}, 8, 4, {1, 1, 1, 1});
    Step();
    const Engine::CameraDesc camera = render->Frame().camera;
    auto at = [&](Vec3 world) {
        glm::vec2 p = Engine::Testing::ProjectToImage(camera, world, kWidth, kHeight);
        return Region{int(p.x) - 2, int(p.y) - 2, int(p.x) + 3, int(p.y) + 3};
    };
    auto green = [](const Engine::Testing::RegionStats& s) { return s.mean.y > s.mean.x + 15; };
    PixelImage upright = Engine::Testing::GlTestContext::Get().Renderer().ReadPixels();
    EXPECT_TRUE(green(Measure(upright, at({0, 1.7f, 0})))) << "the bar stands up to 2 m";
    EXPECT_FALSE(green(Measure(upright, at({0.7f, 1, 0}))));

    // Turned a right angle towards +X, the bar's top half lies along +X from 1 m up (on the
    // left of a camera looking back along -Z); its bottom half stays.
    thing.Find("Armature/Root/Tip")
        ->SetLocalRotation(Engine::AngleAxis(-90, Engine::Vectors::Forward));
    Step();
    PixelImage bent = Engine::Testing::GlTestContext::Get().Renderer().ReadPixels();
    EXPECT_FALSE(green(Measure(bent, at({0, 1.7f, 0})))) << "nothing stands above the joint";
    EXPECT_TRUE(green(Measure(bent, at({0.7f, 1, 0})))) << "the top half lies along +X";
    EXPECT_TRUE(green(Measure(bent, at({0, 0.4f, 0})))) << "Root's half stays";

    // A hidden node's mesh is not drawn.
    thing.Find("Bar")->Owner().SetActive(false);
    Step();
    PixelImage hidden = Engine::Testing::GlTestContext::Get().Renderer().ReadPixels();
    EXPECT_FALSE(green(Measure(hidden, at({0, 0.4f, 0}))));
}

}  // namespace
}  // namespace RenderTest
