/*
 * Teaches the registry how authored JSON becomes the fields of the render components and of the
 * Material asset, and gives the resource system its loaders for pictures and post profiles. A
 * field name is bound either straight to a member or to a small reader, which takes the JSON value
 * and a LoadContext, checks the value and stores it. One template binds the surface fields, so a
 * mesh renderer and a material accept the same keys with the same limits. The readers for "model"
 * and "node" also queue work with ctx.Defer, because what they need to know is complete only once
 * the file has been read.
 */
#include "platform/render/RenderRegistration.h"

#include <stb_image.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/AuthoredValues.h"
#include "platform/core/Registry.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraEffect.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PostProfileAsset.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Sprite.h"

namespace Engine {
namespace {

using Authored::Choice;
using Authored::FloatIn;
using Authored::NotNegative;
using Authored::Positive;

// Pairs a word in the file with its MeshKind through Choice. The words are part of the file
// format: renaming one breaks files that use it, and a kind added to the enum cannot be authored
// until it is listed here.
MeshKind ReadMesh(const Json& j, LoadContext& ctx) {
    return Choice<MeshKind>(j, ctx,
                            {{"box", MeshKind::Box},
                             {"plane", MeshKind::Plane},
                             {"quad", MeshKind::Quad},
                             {"sphere", MeshKind::Sphere},
                             {"cylinder", MeshKind::Cylinder},
                             {"capsule", MeshKind::Capsule}});
}

// Works like ReadMesh. "none" is a word of its own, so a file can state that a surface has no
// procedural texture.
TextureKind ReadTexture(const Json& j, LoadContext& ctx) {
    return Choice<TextureKind>(j, ctx,
                               {{"none", TextureKind::None},
                                {"wood", TextureKind::Wood},
                                {"wallpaper", TextureKind::Wallpaper},
                                {"fabric", TextureKind::Fabric},
                                {"carpet", TextureKind::Carpet},
                                {"tiles", TextureKind::Tiles},
                                {"bark", TextureKind::Bark},
                                {"grass", TextureKind::Grass},
                                {"noise", TextureKind::Noise}});
}

// The surface fields, the same on a mesh renderer (inline) and on a material asset.
template <class T>
void AddSurfaceFields(Registry::TypeBuilder<T>& b, Material T::*member) {
    // The readers run long after this function has returned, so they capture the member pointer by
    // value. T and the pointer together find the Material: MeshRenderer::surface on a renderer,
    // MaterialAsset::surface on an asset.
    b.FieldFn("color",
              [member](T& t, const Json& j, LoadContext& ctx) {
                  // The colour's fourth component counts towards opacity together with the "alpha"
                  // field below: 0.5 here and 0.5 there give an opacity of 0.25.
                  FieldCodec<Vec4>::Read((t.*member).color, j, ctx);
              })
        .FieldFn("emissionColor",
                 [member](T& t, const Json& j, LoadContext& ctx) {
                     // Read as four components like the base colour, then cut to three, since
                     // emission has no opacity.
                     Vec4 c;
                     FieldCodec<Vec4>::Read(c, j, ctx);
                     (t.*member).emissionColor = Vec3(c);
                 })
        .FieldFn("emission",
                 [member](T& t, const Json& j, LoadContext& ctx) {
                     (t.*member).emissionStrength = NotNegative(j, ctx);
                 })
        .FieldFn("texture",
                 [member](T& t, const Json& j, LoadContext& ctx) {
                     (t.*member).texture = ReadTexture(j, ctx);
                 })
        .FieldFn("textureScale",
                 [member](T& t, const Json& j, LoadContext& ctx) {
                     Vec2 s;
                     FieldCodec<Vec2>::Read(s, j, ctx);
                     // Written as a negated "above 0" so that NaN fails too; testing for "at or
                     // below 0" would let it through. A scale of (2, 0) is refused because both
                     // parts must pass.
                     if (!(s.x > 0 && s.y > 0)) ctx.Fail("the texture scale must be above 0");
                     (t.*member).textureScale = s;
                 })
        .FieldFn("roughness",
                 [member](T& t, const Json& j, LoadContext& ctx) {
                     (t.*member).roughness = FloatIn(j, ctx, 0, 1);
                 })
        .FieldFn("unlit",
                 [member](T& t, const Json& j, LoadContext& ctx) {
                     FieldCodec<bool>::Read((t.*member).unlit, j, ctx);
                 })
        .FieldFn("alpha", [member](T& t, const Json& j,
                                   LoadContext& ctx) { (t.*member).alpha = FloatIn(j, ctx, 0, 1); })
        .FieldFn("floats", [member](T& t, const Json& j, LoadContext& ctx) {
            // Names are not checked, so a misspelt one loads quietly. For a material used as a
            // camera effect, BuildFrame passes these values on by name.
            FieldCodec<std::map<std::string, float>>::Read((t.*member).floats, j, ctx);
        });
}

// The model is read at once, so a broken file names this field; its nodes are spawned once
// the whole file is read, when "node" is known too.
void ReadModel(MeshRenderer& r, const Json& j, LoadContext& ctx) {
    std::string path;
    FieldCodec<std::string>::Read(path, j, ctx);
    std::shared_ptr<const ModelAsset> model;
    // Load errors are turned into a context failure while the context still stands on this field,
    // which is how the message can point at it.
    try {
        model = ModelAsset::Load(path);
    } catch (const LoadError& e) {
        ctx.Fail(e.what());
    }
    LoadContext* c = &ctx;
    LoadContext::Position at = ctx.Here();
    // The fixup runs after ReadModel has returned. It holds the model by shared pointer, but
    // refers to the renderer and the context themselves, so both must stay where they are until
    // the deferred work has run.
    ctx.Defer([&r, c, at, model] {
        // By now the context has moved on to other parts of the file. Going back to the saved
        // position makes a failure in SetModel name the "model" field.
        c->MoveTo(at);
        try {
            r.SetModel(model);
        } catch (const LoadError& e) {
            c->Fail(e.what());
        }
    });
}

void ReadModelNode(MeshRenderer& r, const Json& j, LoadContext& ctx) {
    // Stored at once rather than in the fixup, so the name is in place when the deferred SetModel
    // runs.
    FieldCodec<std::string>::Read(r.node, j, ctx);
    LoadContext* c = &ctx;
    LoadContext::Position at = ctx.Here();
    // After the model's own fixup, which has spawned it by then.
    ctx.Defer([&r, c, at] {
        c->MoveTo(at);
        // This catches only a missing model; it does not check that the model has a node of that
        // name.
        if (!r.Model()) c->Fail("a node is picked from a \"model\", and this renderer names none");
    });
}

// Decodes a picture file into a Sprite that owns its pixels. Failure is reported by throwing
// LoadError, never by returning null.
std::shared_ptr<Asset> LoadPicture(const std::string&, const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks stb_image for RGBA whatever the file holds; the file's own channel count
    // lands in `channels` and is not needed. The buffer belongs to the caller and must go back
    // through stbi_image_free.
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels)
        throw LoadError(file.filename().string() + ": not a readable picture (" +
                        stbi_failure_reason() + ")");
    auto sprite = std::make_shared<Sprite>();
    sprite->width = width;
    sprite->height = height;
    // Copied before the buffer is freed. The sides are widened to size_t before multiplying, so
    // the product is not worked out in int; a 512 by 256 picture gives 524288 bytes.
    // RenderSystem::SpriteTexture expects at least this many.
    sprite->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return sprite;
}

}  // namespace

void RegisterRenderTypes(Registry& registry) {
    // MeshRenderer stands for the whole set: if it is known, everything below is taken as done.
    // The test has to come before the loaders, or a second call would register them again.
    if (registry.Find("MeshRenderer")) return;

    RegisterPostProfileLoader();
    Resources::RegisterLoader(typeid(Sprite), {".png"}, LoadPicture);

    // The field of view stays within 1 to 179 degrees because the projection uses the tangent of
    // half the angle, which is 0 at 0 degrees and has no finite value at 180. A near plane at 0
    // would likewise ruin the depth mapping, so it must be positive.
    registry.Component<Camera>("Camera")
        .FieldFn("fieldOfView", [](Camera& c, const Json& j,
                                   LoadContext& ctx) { c.fieldOfView = FloatIn(j, ctx, 1, 179); })
        .FieldFn("nearClip",
                 [](Camera& c, const Json& j, LoadContext& ctx) { c.nearClip = Positive(j, ctx); })
        .FieldFn("farClip",
                 [](Camera& c, const Json& j, LoadContext& ctx) { c.farClip = Positive(j, ctx); })
        .Field("clearColor", &Camera::clearColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);

    // The builder is kept in a variable because AddSurfaceFields takes it by reference to add more
    // fields after this chain.
    auto mesh = registry.Component<MeshRenderer>("MeshRenderer");
    // A file may set both "mesh" and "model"; BuildFrame then draws the model and ignores the mesh
    // kind.
    mesh.FieldFn("mesh", [](MeshRenderer& r, const Json& j,
                            LoadContext& ctx) { r.mesh = ReadMesh(j, ctx); })
        .Field("material", &MeshRenderer::material)
        .FieldFn("model", ReadModel)
        .FieldFn("node", ReadModelNode)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
    // These keys sit directly on the component, beside "mesh" and "material", not nested under a
    // "surface" key.
    AddSurfaceFields(mesh, &MeshRenderer::surface);

    // Flicker dims down to intensity * (1 - flickerAmount): intensity 2 with amount 0.25 never
    // falls below 1.5. An amount above 1 would turn that negative, hence the limit. Intensity may
    // be 0, but range may not.
    registry.Component<Light>("Light")
        .FieldFn("type",
                 [](Light& l, const Json& j, LoadContext& ctx) {
                     l.type = Choice<LightType>(j, ctx,
                                                {{"directional", LightType::Directional},
                                                 {"point", LightType::Point},
                                                 {"spot", LightType::Spot}});
                 })
        .Field("color", &Light::color)
        .FieldFn("intensity", [](Light& l, const Json& j,
                                 LoadContext& ctx) { l.intensity = NotNegative(j, ctx); })
        .FieldFn("range",
                 [](Light& l, const Json& j, LoadContext& ctx) { l.range = Positive(j, ctx); })
        .FieldFn("spotAngle", [](Light& l, const Json& j,
                                 LoadContext& ctx) { l.spotAngle = FloatIn(j, ctx, 1, 179); })
        .FieldFn("flickerAmount", [](Light& l, const Json& j,
                                     LoadContext& ctx) { l.flickerAmount = FloatIn(j, ctx, 0, 1); })
        .FieldFn("flickerSpeed", [](Light& l, const Json& j,
                                    LoadContext& ctx) { l.flickerSpeed = NotNegative(j, ctx); })
        .Field("flickerSeed", &Light::flickerSeed);

    // The fog numbers are read whatever the mode is. Density matters to the exponential modes,
    // start and end to the linear one, so a file may carry values its present mode does not use.
    registry.Component<RenderSettings>("RenderSettings")
        .Field("ambientColor", &RenderSettings::ambientColor)
        .FieldFn("fogMode",
                 [](RenderSettings& s, const Json& j, LoadContext& ctx) {
                     s.fogMode =
                         Choice<FogMode>(j, ctx,
                                         {{"none", FogMode::None},
                                          {"exponential", FogMode::Exponential},
                                          {"exponentialSquared", FogMode::ExponentialSquared},
                                          {"linear", FogMode::Linear}});
                 })
        .Field("fogColor", &RenderSettings::fogColor)
        .FieldFn("fogDensity", [](RenderSettings& s, const Json& j,
                                  LoadContext& ctx) { s.fogDensity = NotNegative(j, ctx); })
        .FieldFn("fogStart", [](RenderSettings& s, const Json& j,
                                LoadContext& ctx) { s.fogStart = NotNegative(j, ctx); })
        .FieldFn("fogEnd", [](RenderSettings& s, const Json& j,
                              LoadContext& ctx) { s.fogEnd = NotNegative(j, ctx); })
        .Field("brightnessMaterial", &RenderSettings::brightnessMaterial);

    // The registered method name differs from the member: "SetProfile" reaches SetProfileByPath.
    registry.Component<PostProcessVolume>("PostProcessVolume")
        .Field("profile", &PostProcessVolume::profile)
        .Field("priority", &PostProcessVolume::priority)
        .Method("SetProfile", &PostProcessVolume::SetProfileByPath);

    registry.Component<CameraEffect>("CameraEffect").Field("material", &CameraEffect::material);

    auto material = registry.Asset<MaterialAsset>("Material");
    AddSurfaceFields(material, &MaterialAsset::surface);
    material
        .FieldFn("shader",
                 [](MaterialAsset& m, const Json& j, LoadContext& ctx) {
                     // The name is checked while loading, so an unknown shader is reported against
                     // this field instead of surfacing when something is drawn.
                     std::string s;
                     FieldCodec<std::string>::Read(s, j, ctx);
                     auto known = MaterialAsset::BuiltInShaders();
                     if (std::find(known.begin(), known.end(), s) == known.end())
                         ctx.Fail("'" + s + "' is not a built-in shader");
                     m.shader = s;
                 })
        .FieldFn("passes", [](MaterialAsset& m, const Json& j, LoadContext& ctx) {
            std::vector<std::string> passes;
            FieldCodec<std::vector<std::string>>::Read(passes, j, ctx);
            // The count must match exactly, because the effect is built from a fixed-size array of
            // passes. Only the number is checked here; the sources are fetched when RenderSystem
            // first builds the effect, and trouble there is logged.
            if (passes.size() != MaterialAsset::PassCount)
                ctx.Fail("an effect has " + std::to_string(MaterialAsset::PassCount) +
                         " passes, not " + std::to_string(passes.size()));
            m.passes = std::move(passes);
        });
}

}  // namespace Engine
