// Reading glTF binary files: what the fixture holds once read into the game's frame, and
// the message each kind of broken or unsupported file gives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GlbFixture.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/model/ModelAsset.h"

namespace ModelTest {
namespace {

using Engine::ModelAsset;
using Engine::Vec3;
using ::testing::HasSubstr;

// Reads the unedited fixture once and follows its indices from nodes to meshes, materials,
// pictures, joints and clips. Sizes and indices that later lines rely on are mostly checked with
// ASSERT, which ends the test before a bad index is used.
TEST(ModelAssetTest, TheFixtureReadsIntoTheGamesFrame) {
    auto model = ModelAsset::Read(FixtureBytes(), "models/figure.glb");

    // Nodes: parents before children, paths of names.
    ASSERT_EQ(model->nodes.size(), 5u);
    // The names are gathered in the order of `roots`, and ElementsAre compares that order too, not
    // just which names are there.
    std::vector<std::string> roots;
    for (int r : model->roots) roots.push_back(model->nodes[size_t(r)].name);
    EXPECT_THAT(roots, ::testing::ElementsAre("Sign", "Armature", "Bar"));
    const int tip = model->FindNode("Tip");
    ASSERT_GE(tip, 0);
    EXPECT_EQ(model->NodePath(tip), "Armature/Root/Tip");
    // A node can be found by its bare name or by its whole path from a root. A path that begins
    // halfway down finds nothing and gives -1.
    EXPECT_EQ(model->FindNode("Armature/Root/Tip"), tip);
    EXPECT_EQ(model->FindNode("Root/Tip"), -1) << "a path starts at a root";
    // With every parent at a lower index than its child, one pass from front to back can build
    // world transforms, since the parent's is ready by then. For node 0 the check also demands a
    // negative parent, so the first node is a root.
    for (size_t i = 0; i < model->nodes.size(); ++i)
        EXPECT_LT(model->nodes[i].parent, int(i)) << model->nodes[i].name;
    EXPECT_NEAR(model->nodes[size_t(tip)].position.y, 1, 1e-6f);

    // The sign: mirrored in X, wound so the winding agrees with the normals.
    const Engine::ModelPrimitive& sign = model->meshes[size_t(model->nodes[0].mesh)].primitives[0];
    // Two triangles sharing an edge: four corners, six indices. The loop over triangles below
    // steps by three and relies on this count.
    ASSERT_EQ(sign.vertices.size(), 4u);
    ASSERT_EQ(sign.indices.size(), 6u);
    for (const Engine::ModelVertex& v : sign.vertices) {
        EXPECT_FLOAT_EQ(v.normal.z, 1);
        // The picture's left column (u = 0) was at -X in the file; it is at +X now, which is
        // the left of someone looking at the sign's front.
        EXPECT_FLOAT_EQ(v.position.x, v.uv.x == 0 ? 0.5f : -0.5f);
    }
    // Mirroring one axis turns every triangle's winding round, so the reader must also swap the
    // index order. The cross product of two edges then points along +Z, as the normals do; without
    // the swap the dot product would be negative.
    for (size_t t = 0; t < sign.indices.size(); t += 3) {
        Vec3 a = sign.vertices[sign.indices[t]].position,
             b = sign.vertices[sign.indices[t + 1]].position,
             c = sign.vertices[sign.indices[t + 2]].position;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), Vec3(0, 0, 1)), 0) << "triangle " << t / 3;
    }
    EXPECT_FLOAT_EQ(sign.bounds.max.y, 1);

    // Materials: the painted one with its picture, the plain one with its colour (linear).
    ASSERT_EQ(model->materials.size(), 2u);
    const Engine::ModelMaterial& painted = model->materials[size_t(sign.material)];
    EXPECT_EQ(painted.name, "Painted");
    EXPECT_FLOAT_EQ(painted.roughness, 0.9f);
    ASSERT_GE(painted.image, 0);
    const Engine::ModelImage& picture = model->images[size_t(painted.image)];
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 2);
    // Pixels lie row by row from the top, four bytes each. Byte 0 is the red of the first pixel; 3
    // * 4 + 2 = 14 is the blue of the fourth, the last one in a row 4 wide.
    EXPECT_EQ(picture.rgba[0], 230) << "top-left is orange";
    EXPECT_EQ(picture.rgba[3 * 4 + 2], 170) << "top-right is teal";
    EXPECT_NEAR(model->materials[1].baseColor.y, 0.3f, 1e-6f);
    // No picture is marked by -1, so an image index must be tested before it is used, as is done
    // for the painted material above.
    EXPECT_EQ(model->materials[1].image, -1);

    // The skin: two joints, Tip's inverse bind takes its bind place back to the origin.
    ASSERT_EQ(model->skins.size(), 1u);
    const Engine::ModelSkin& skin = model->skins[0];
    ASSERT_EQ(skin.joints.size(), 2u);
    // A skin's joints are indices into the model's nodes, while the joint slots of a vertex are
    // indices into this list.
    EXPECT_EQ(skin.joints[1], tip);
    EXPECT_NEAR(glm::vec3(skin.inverseBind[1] * glm::vec4(0, 1, 0, 1)).y, 0, 1e-6f);
    const Engine::ModelMesh& bar =
        model->meshes[size_t(model->nodes[size_t(model->FindNode("Bar"))].mesh)];
    EXPECT_TRUE(bar.skinned);
    ASSERT_EQ(bar.primitives[0].jointBounds.size(), 2u);
    // Each joint has a box around the vertices it moves, in the order of the skin's joints. Root's
    // ends at y = 1 and Tip's begins at y = 2, so neither takes in the other's rows.
    EXPECT_FLOAT_EQ(bar.primitives[0].jointBounds[0].max.y, 1) << "Root moves the lower rows";
    EXPECT_FLOAT_EQ(bar.primitives[0].jointBounds[1].min.y, 2) << "Tip moves the top row";
    // All four slots are checked, including any that carry no weight: code that looks up every
    // slot before weighting it would otherwise read past the joint table.
    for (const Engine::ModelVertex& v : bar.primitives[0].vertices)
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(v.joints[k], skin.joints.size()) << "every slot names a joint of the skin";

    // Clips: keys in the game's frame, rotations mirrored (a turn about Z changes sense).
    const Engine::ModelAnimation* wave = model->FindAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->length, 1);
    ASSERT_EQ(wave->channels.size(), 1u);
    EXPECT_EQ(wave->channels[0].node, tip);
    EXPECT_EQ(wave->channels[0].path, Engine::ModelChannelPath::Rotation);
    EXPECT_FALSE(wave->channels[0].step);
    // A quarter turn about Z has the quaternion z = sin(45°), about 0.707. Mirroring X reverses
    // the sense of the turn, so the sign becomes negative while the size stays.
    EXPECT_NEAR(wave->channels[0].values[1].z, -std::sqrt(0.5f), 1e-6f);
    const Engine::ModelAnimation* hop = model->FindAnimation("hop");
    ASSERT_NE(hop, nullptr);
    EXPECT_TRUE(hop->channels[0].step);
    // An unknown clip name gives null, not an error, so callers have to check before they use the
    // result.
    EXPECT_EQ(model->FindAnimation("run"), nullptr);
}

// Covers two layers: first the JSON is edited inside a sound container, then the bytes of the
// container itself are changed.
TEST(ModelAssetTest, ABrokenOrUnsupportedFileSaysWhatIsWrong) {
    using nlohmann::json;
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        // A part of the expected message, so its wording around this text may change without
        // breaking the case.
        const char* message;
    };
    // The edits name nodes, meshes, accessors and clips by their index in the file. Reordering the
    // fixture would make a case break something else than its label says.
    const std::vector<Case> cases = {
        {"a material past the list",
         [](json& d) { d["meshes"][0]["primitives"][0]["material"] = 7; }, "refers to material 7"},
        {"an accessor past its data", [](json& d) { d["accessors"][0]["count"] = 100000; },
         "reaches past the end of its data"},
        {"a picture in another file",
         [](json& d) {
             // Replaces the whole entry with an object that has only a uri, so the picture's link
             // to the file's own data is gone as well.
             d["images"][0] = {{"uri", "../../secret.png"}};
         },
         "outside file"},
        {"a picture that is no PNG", [](json& d) { d["images"][0]["bufferView"] = 1; },
         "is not a PNG"},
        {"cubic spline keys",
         [](json& d) { d["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
         "CUBICSPLINE keys"},
        {"morph weights",
         [](json& d) { d["animations"][0]["channels"][0]["target"]["path"] = "weights"; },
         "animates 'weights'"},
        {"an alpha mask", [](json& d) { d["materials"][0]["alphaMode"] = "MASK"; }, "(MASK)"},
        {"a second UV set",
         [](json& d) {
             d["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["texCoord"] = 1;
         },
         "second UV set"},
        {"no normals",
         [](json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL"); },
         "has no normals"},
        {"morph targets",
         [](json& d) {
             // One morph target, itself an object that maps POSITION to accessor 1. json::array
             // keeps the outer braces a list.
             d["meshes"][0]["primitives"][0]["targets"] = json::array({{{"POSITION", 1}}});
         },
         "morph targets"},
        {"lines, not triangles", [](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; },
         "not made of triangles"},
        {"a node with two parents", [](json& d) { d["nodes"][3]["children"] = {2}; },
         "more than one parent"},
        {"a loop of nodes",
         [](json& d) {
             // The fixture has nodes 0 to 4, so A becomes 5 and B becomes 6, and each is the
             // other's only parent. The check for two parents can't catch this, and neither node
             // is a root from which the loop could be reached.
             d["nodes"].push_back({{"name", "A"}, {"children", {6}}});
             d["nodes"].push_back({{"name", "B"}, {"children", {5}}});
         },
         "loop"},
        {"a skinned mesh without its skin", [](json& d) { d["nodes"][4].erase("skin"); },
         "without a skin"},
        {"a required extension",
         [](json& d) { d["extensionsRequired"] = {"KHR_draco_mesh_compression"}; },
         "needs the extension KHR_draco_mesh_compression"},
        {"too many joints",
         [](json& d) {
             // With the skin's own two joints this makes 72, above the limit of 64. The same node
             // is added each time, as only the count matters here.
             for (int i = 0; i < 70; ++i) d["skins"][0]["joints"].push_back(3);
         },
         "at most 64"},
        {"key times going back",
         [](json& d) {
             // Key times are now read from the numbers that another clip has as its output, and
             // these do not rise from key to key as times must.
             d["animations"][0]["samplers"][0]["input"] =
                 d["animations"][1]["samplers"][0]["output"];
         },
         "key times"},
    };
    for (const Case& c : cases) {
        try {
            // EditedFixture reads the file afresh for each call, so one case's damage doesn't
            // carry over into the next. The name passed here need not exist on disk: the bytes are
            // given, and the name serves the message.
            ModelAsset::Read(EditedFixture(c.edit), "models/broken.glb");
            // Reached only when Read did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const Engine::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr("models/broken.glb: ")) << c.what;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.what;
        }
    }

    // The container itself: what a cut or doctored file looks like.
    const std::vector<uint8_t> whole = FixtureBytes();
    // The file header takes 12 bytes; the JSON chunk's length follows at 12, its type at 16 and
    // its text from 20. The binary chunk's own length is therefore at 20 + jsonLength, which is
    // where one of the cases below writes.
    uint32_t jsonLength;
    std::memcpy(&jsonLength, &whole[12], 4);
    // Gives a changed copy and leaves `whole` as it was, so each case differs from the sound file
    // in a single word.
    auto withWord = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = whole;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    struct Raw {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The cut file keeps a header that still states the full length. The JSON case claims as many
    // bytes as the whole file has; as its text starts at byte 20, it would end 20 bytes past the
    // end.
    const std::vector<Raw> raw = {
        {"not glTF",
         std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'm', 'o', 'd', 'e', 'l', '!'},
         "not a glTF binary file"},
        {"empty", {}, "not a glTF binary file"},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 200), "cut short"},
        {"version 1", withWord(4, 1), "version 1"},
        {"a JSON chunk past the end", withWord(12, uint32_t(whole.size())), "JSON chunk"},
        // Counting its own header as data, the chunk would end 8 bytes past the file.
        {"a binary chunk past the end",
         withWord(20 + jsonLength, uint32_t(whole.size() - 20 - jsonLength)),
         "binary chunk reaches past the end"},
    };
    for (const Raw& r : raw) {
        try {
            ModelAsset::Read(r.bytes, "models/broken.glb");
            ADD_FAILURE() << r.what << ": read without complaint";
        } catch (const Engine::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(r.message)) << r.what;
        }
    }
}

TEST(ModelAssetTest, APicturesSamplerSaysHowItIsFilteredAndWrapped) {
    using Engine::ModelSampler;
    using Wrap = ModelSampler::Wrap;
    struct Case {
        const char* sampler;
        // Magnifying, minifying and the choice between mipmap levels are told apart, because a
        // file can ask for nearest in one and blending in another.
        bool nearestMagnified, nearestMinified, mipmaps, nearestMipmap;
        Wrap s, t;
    };
    // The third and fourth rows differ in what is blended: 9985 blends texels but picks one mipmap
    // level, 9986 picks one texel but blends levels. The two plain filters, 9728 and 9729, turn
    // mipmaps off. A wrap that isn't given repeats, and a missing magFilter blends.
    const Case cases[] = {
        // Pixel art: texel by texel both ways, held at the edges and mirrored across.
        {R"({"magFilter": 9728, "minFilter": 9728, "wrapS": 33071, "wrapT": 33648})", true, true,
         false, false, Wrap::Clamp, Wrap::Mirror},
        {R"({"magFilter": 9729, "minFilter": 9729})", false, false, false, false, Wrap::Repeat,
         Wrap::Repeat},
        {R"({"minFilter": 9985, "wrapT": 33071})", false, false, true, true, Wrap::Repeat,
         Wrap::Clamp},
        {R"({"minFilter": 9986})", false, true, true, false, Wrap::Repeat, Wrap::Repeat},
        {"{}", false, false, true, false, Wrap::Repeat, Wrap::Repeat},  // ours to choose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sampler);
        auto model = ModelAsset::Read(EditedFixture([&](nlohmann::json& doc) {
                                          // Replaces the sampler entry as a whole, so fields
                                          // absent from the case are absent from the file too and
                                          // fall to their defaults.
                                          doc["samplers"][0] = nlohmann::json::parse(c.sampler);
                                      }),
                                      "models/sampled.glb");
        const Engine::ModelMaterial& painted = model->materials[0];
        // The sampler belongs to the material's picture, so the comparisons below mean something
        // only if there is one.
        ASSERT_GE(painted.image, 0);
        EXPECT_EQ(painted.sampler.nearestMagnified, c.nearestMagnified);
        EXPECT_EQ(painted.sampler.nearestMinified, c.nearestMinified);
        EXPECT_EQ(painted.sampler.mipmaps, c.mipmaps);
        EXPECT_EQ(painted.sampler.nearestMipmap, c.nearestMipmap);
        EXPECT_EQ(painted.sampler.wrapS, c.s);
        EXPECT_EQ(painted.sampler.wrapT, c.t);
    }
    // A texture naming no sampler samples the default way.
    auto model = ModelAsset::Read(
        EditedFixture([](nlohmann::json& doc) { doc["textures"][0].erase("sampler"); }),
        "models/unsampled.glb");
    EXPECT_EQ(model->materials[0].sampler, ModelSampler{});
}

TEST(ModelAssetTest, LoadFindsModelsUnderTheAssetsFolderOnlyAndSharesThem) {
    const auto root =
        std::filesystem::temp_directory_path() / ("dusk-model-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "assets" / "models");
    std::filesystem::create_directories(root / "assets" / "resources");
    // Copying over an existing file keeps a folder left by an earlier run with the same process id
    // from making this throw.
    std::filesystem::copy_file(FixturePath(), root / "assets" / "models" / "figure.glb",
                               std::filesystem::copy_options::overwrite_existing);
    {
        Engine::RuntimeOptions o;
        o.assetsDir = root / "assets";
        o.runStartHooks = false;
        // Load is given a path and nothing else, so the assets folder comes from the running
        // runtime, which must exist before the first call. The enclosing block destroys it before
        // the folder is removed.
        Engine::Runtime runtime(std::move(o));
        auto a = ModelAsset::Load("models/figure.glb");
        EXPECT_EQ(a->path, "models/figure.glb");
        // Compares the handles, not the contents: the second call must give the very same model.
        EXPECT_EQ(ModelAsset::Load("models/figure.glb"), a) << "read once, shared";
        // The second and last paths do lead to the copied file, yet they are refused for how they
        // are written: one climbs out of the assets folder, the other has a "." step. The others
        // are a missing file, an absolute path and a wrong extension.
        for (const char* path : {"models/missing.glb", "../assets/models/figure.glb",
                                 "/etc/figure.glb", "models/figure.json", "models/./figure.glb"}) {
            EXPECT_THROW(ModelAsset::Load(path), Engine::LoadError) << path;
        }

        // A broken model is read once: naming it again gives the first error, without
        // reading the file again (here it has been mended meanwhile, and still fails).
        const auto broken = root / "assets" / "models" / "broken.glb";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Load opens the file.
        std::ofstream(broken, std::ios::binary) << "not a model at all";
        std::string first;
        try {
            ModelAsset::Load("models/broken.glb");
            ADD_FAILURE() << "a broken file loaded";
        } catch (const Engine::LoadError& e) {
            // Copied into a string because the exception, and the text it owns, is gone after the
            // catch block.
            first = e.what();
        }
        EXPECT_THAT(first, HasSubstr("models/broken.glb"));
        std::filesystem::copy_file(FixturePath(), broken,
                                   std::filesystem::copy_options::overwrite_existing);
        // Asks twice, so an error that was forgotten once it had been repeated would show in the
        // second round.
        for (int again = 0; again < 2; ++again) {
            try {
                ModelAsset::Load("models/broken.glb");
                ADD_FAILURE() << "the file was read again";
            } catch (const Engine::LoadError& e) {
                // One side is a std::string, so this compares the text and not the pointers.
                EXPECT_EQ(e.what(), first);
            }
        }
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ModelTest
