// A model's clips played by animation controllers: their keys land on the objects spawned for
// the model's nodes, in the game's frame, and the joint table those objects give bends the
// skinned mesh's vertices where they should go.

#include "AnimFixture.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/MeshRenderer.h"

using namespace Engine;
using namespace AnimTest;

namespace {

// The fixture's clips: "wave" turns Tip 90 degrees about the file's +Z over one second
// (linear); "hop" steps Root up 0.5 m at 0.5 s and down again at 1 s.
const char* kFigure = R"({
  "defaultState": "Rest",
  "clips": {"Lifted": {"model": "models/figure.glb#wave", "path": "Model",
                       "tracks": [{"path": "Model", "position": [[0, [0, 0.25, 0]]]}]}},
  "states": {
    "Rest": {"clip": {"tracks": [{"path": "Model", "position": [[0, [0, 0, 0]]]}]}},
    "Wave": {"clip": {"model": "models/figure.glb#wave", "path": "Model"}},
    "Hop": {"clip": {"model": "models/figure.glb#hop", "path": "Model"}},
    "Lifted": {"clip": "Lifted"}
  }
})";

constexpr float kStep = 0.125f;  // exact in binary, so clip times land on the keys

class ModelClipTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        std::filesystem::create_directories(root_ / "assets" / "models");
        std::filesystem::copy_file(
            std::string(DUSK_SOURCE_DIR) + "/tests/fixtures/models/figure.glb",
            root_ / "assets" / "models" / "figure.glb");
        figure = &Object("Figure");
        model = &Object("Model", figure);
        renderer = &model->AddComponent<MeshRenderer>();
        renderer->SetModel(ModelAsset::Load("models/figure.glb"));
        animator = &figure->AddComponent<Animator>();
        animator->controller = Controller("Anim/Figure", kFigure);
        ASSERT_TRUE(animator->controller);
        tip = model->GetTransform().Find("Armature/Root/Tip");
        root = model->GetTransform().Find("Armature/Root");
        ASSERT_NE(tip, nullptr);
    }
    // Plays `state` and steps until `seconds` of it have passed (a Play between frames
    // starts the state's time with the next frame).
    void PlayFor(const std::string& state, float seconds) {
        animator->Play(state);
        runtime->StepFrames(int(std::lround(seconds / kStep)), kStep);
    }
    // Where the skinned bar's vertex `v` is drawn, in the model object's space.
    Vec3 Skinned(const ModelVertex& v) {
        const MeshRenderer::ModelPart* bar = nullptr;
        for (const auto& part : renderer->ModelParts())
            if (part.skin >= 0) bar = &part;
        std::vector<Mat4> joints;
        renderer->JointMatrices(*bar, joints);
        Vec4 p(0);
        for (int k = 0; k < 4; ++k)
            p += joints.at(v.joints[k]) * Vec4(v.position, 1) * v.weights[k];
        return Vec3(p);
    }
    const ModelPrimitive& Bar() {
        const auto& m = *renderer->Model();
        return m.meshes[size_t(m.nodes[size_t(m.FindNode("Bar"))].mesh)].primitives[0];
    }

    SceneObject* figure = nullptr;
    SceneObject* model = nullptr;
    MeshRenderer* renderer = nullptr;
    Animator* animator = nullptr;
    Transform* tip = nullptr;
    Transform* root = nullptr;
};

}  // namespace

TEST_F(ModelClipTest, ALinearRotationClipTurnsTheJointTheGamesWayRound) {
    PlayFor("Wave", 0.5f);
    // Turning towards -X in the file is turning towards +X in the game: about -Z here.
    ExpectSameRotation(tip->LocalRotation(), AngleAxis(-45, Vectors::Forward), 1e-5f);
    // A state that does not loop holds its last pose; what the clip does not key stays.
    PlayFor("Wave", 1.5f);
    ExpectSameRotation(tip->LocalRotation(), AngleAxis(-90, Vectors::Forward), 1e-5f);
    ExpectNear(tip->LocalPosition(), {0, 1, 0});
}

TEST_F(ModelClipTest, AStepClipHoldsEachKey) {
    for (auto [at, height] : std::vector<std::pair<float, float>>{
             {0.125f, 0.0f}, {0.375f, 0.0f}, {0.5f, 0.5f}, {0.875f, 0.5f}, {1.0f, 0.0f}}) {
        PlayFor("Hop", at);
        EXPECT_NEAR(root->LocalPosition().y, height, 1e-6f) << "at " << at << " s";
    }
}

TEST_F(ModelClipTest, ANamedClipAddsItsOwnTracksToTheModels) {
    PlayFor("Lifted", 1);
    ExpectSameRotation(tip->LocalRotation(), AngleAxis(-90, Vectors::Forward), 1e-5f);
    ExpectNear(model->GetTransform().LocalPosition(), {0, 0.25f, 0});
}

TEST_F(ModelClipTest, ABentJointMovesTheVerticesItWeights) {
    const ModelPrimitive& bar = Bar();
    // In the bind pose every vertex is drawn where the file put it.
    for (const ModelVertex& v : bar.vertices) ExpectNear(Skinned(v), v.position, 1e-5f);

    PlayFor("Wave", 1);
    for (const ModelVertex& v : bar.vertices) {
        if (v.position.y < 1.5f) {
            ExpectNear(Skinned(v), v.position, 1e-5f);  // Root's rows stay
        } else {
            // Tip's row swings round Tip (at 1 m) to lie along +X, 1 m out.
            ExpectNear(Skinned(v), {1, 1 - v.position.x, 0}, 1e-5f);
        }
    }

    // The model moved as a whole: the table is in the model object's own space.
    figure->GetTransform().SetPosition({5, 0, 0});
    figure->GetTransform().SetRotation(AngleAxis(90, Vectors::Up));
    runtime->StepFrames(1, kStep);
    for (const ModelVertex& v : bar.vertices)
        if (v.position.y < 1.5f) ExpectNear(Skinned(v), v.position, 1e-5f);
    // And the pose's box follows the bent bar into the world.
    const Aabb box = renderer->WorldBounds();
    EXPECT_NEAR(box.max.y, 1.1f, 1e-4f) << "the top row came down";
}

TEST_F(ModelClipTest, ABadModelClipRefusesTheControllerNamingTheField) {
    struct Case {
        const char* json;
        std::vector<std::string> mentions;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"states": {"Run": {"clip": "models/figure.glb#run"}}})",
              {"states.Run.clip", "models/figure.glb has no clip 'run' (it has wave, hop)"}},
             {R"({"states": {"Run": {"clip": "models/gone.glb#run"}}})",
              {"states.Run.clip", "models/gone.glb: no such model file"}},
             {R"({"states": {"Run": {"clip": {"model": "models/figure.glb"}}}})",
              {"states.Run.clip.model", "not a model clip"}},
             {R"({"states": {"Run": {"clip": {"path": "Model", "tracks": []}}}})",
              {"states.Run.clip.path", "names no \"model\""}},
         }) {
        WriteResource("Anim/Bad.anim.json", c.json);
        try {
            AnimController::LoadFile(root_ / "assets" / "resources" / "Anim" / "Bad.anim.json",
                                     "Anim/Bad.anim.json");
            ADD_FAILURE() << c.json << " loaded";
        } catch (const LoadError& e) {
            for (const std::string& m : c.mentions)
                EXPECT_THAT(e.what(), ::testing::HasSubstr(m)) << c.json;
        }
    }
}
