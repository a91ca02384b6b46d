#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/component_wise.hpp>

#include "platform/render/Frustum.h"
#include "platform/render/FullScreenEffect.h"
#include "platform/render/GlProgram.h"
#include "platform/render/LightCells.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/RendererShaders.h"

namespace Engine {

namespace {

constexpr int kShadowMapSize = 1024;
constexpr float kShadowDistance = 24.0f;  // metres ahead of the camera that get shadows
// How far a round mesh's outline may stray from the true one when a coarser level of it is
// drawn: a pixel on screen, more where fog has washed the outline out. A shadow's edge may
// stray as far, or by a texel and a half of the shadow map (whose lookup softens edges over
// two texels anyway) if that is more. Chapter 3's forest drawn so differs from its
// full-detail picture in under 0.1 % of its pixels, by slivers along outlines.
constexpr float kOutlinePixels = 1.0f;
constexpr float kShadowOutlineTexels = 1.5f;

// Negative channels are raised to 0 first, since pow is undefined for them. A value of 0.5 becomes
// about 0.218; 0 and 1 stay put.
glm::vec3 Linear(glm::vec3 srgb) {
    return glm::pow(glm::max(srgb, glm::vec3(0)), glm::vec3(2.2f));
}

// The weights add up to 1, so a white light of radiance 3 has luminance 3.
float Luminance(glm::vec3 c) {
    return glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
}

// Must match Attenuation() in the scene shader: the light choice ranks by what the
// shader will actually add.
float Attenuation(float d, float range) {
    // The window term reaches exactly 0 at the range, so a light dropped there leaves no visible
    // edge. At half the range x2 is 0.25, w is 0.9375 and the result about 0.12; at distance 0 it
    // is 1. The max keeps a zero range from dividing by zero.
    float x = d / std::max(range, 1e-4f);
    float x2 = x * x;
    float w = std::clamp(1 - x2 * x2, 0.0f, 1.0f);
    return w * w / (1 + 25 * x2);
}

// ToDisplay() of the shaders: x^(1/2.2) on 0..1 within 0.44/255.
float DisplayGamma(float x) {
    const float s = std::sqrt(std::clamp(x, 0.0f, 1.0f));
    return s *
           (1.3744955f + s * (-1.5773835f + s * (3.1739186f + s * (-3.0800205f + s * 1.1089899f))));
}

// What the post pass would make of one colour of linear light with no vignette or grain:
// must match Grade() in the shaders. The clear colour of a frame drawn straight to the
// window goes through it, so the background matches what the post pass would have shown.
glm::vec3 GradeColour(glm::vec3 hdr, const PostProfile& p, float brightness) {
    glm::vec3 x = hdr * std::exp2(p.exposure) * 0.6f;
    x = glm::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f);
    glm::vec3 col(DisplayGamma(x.r), DisplayGamma(x.g), DisplayGamma(x.b));
    col = glm::max((col - 0.5f) * p.contrast + 0.5f, 0.0f);
    col = glm::max(glm::mix(glm::vec3(Luminance(col)), col, p.saturation), 0.0f);
    col *= p.colorFilter;
    return glm::clamp(col + brightness, 0.0f, 1.0f);
}

Shaders::PostVariant PostLook(const PostProfile& profile) {
    Shaders::PostVariant v;
    v.lens = profile.lensDistortion != 0 || profile.chromaticAberration != 0;
    v.vignette = profile.vignette > 0;
    v.grain = profile.grain != 0;
    return v;
}

// Hands a program that grades (the post pass, or a scene variant drawn straight to the
// window) the frame's look.
void SetGrade(GlProgram& p, const PostProfile& profile, float brightness, float time) {
    p.Set("uExposureScale", std::exp2(profile.exposure));
    p.Set("uContrast", profile.contrast);
    p.Set("uSaturation", profile.saturation);
    p.Set("uColorFilter", profile.colorFilter);
    p.Set("uVignette", profile.vignette);
    p.Set("uGrain", profile.grain);
    p.Set("uBrightness", brightness);
    p.Set("uTime", time);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
    GLsizei indexCount = 0;
    bool skinned = false;
};

GpuMesh Upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    if (!data.skin.empty()) {
        glGenBuffers(1, &m.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.skin.size() * sizeof(SkinInfluence)),
                     data.skin.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 4, GL_UNSIGNED_SHORT, sizeof(SkinInfluence),
                               reinterpret_cast<void*>(offsetof(SkinInfluence, joints)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(SkinInfluence),
                              reinterpret_cast<void*>(offsetof(SkinInfluence, weights)));
        m.skinned = true;
    }
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glBindVertexArray(0);
    return m;
}

void Free(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
    m = {};
}

struct RegisteredTexture {
    GLuint texture = 0;
    int width = 0, height = 0, channels = 0;
    TextureOptions options;
};

// A point or spot light packed for upload: posRange is position and range, dirType a unit
// direction with 2 in w for a spot and 1 otherwise, color linear radiance, and cone the cosines of
// the outer and inner half angles.
struct FrameLight {
    glm::vec4 posRange;
    glm::vec4 dirType;
    glm::vec4 color;
    glm::vec2 cone;
    float strength;  // luminance of the radiance, for ranking
};

struct Prepared {
    const DrawItem* item;
    Aabb bounds;
    float distance;                    // camera to the bounds' centre
    int detail = 0;                    // level of a round built-in mesh (MeshBuilder)
    uint32_t reaching = 0;             // the frame's lamps that reach the bounds (bit per lamp)
    int firstCell = 0, cellCount = 0;  // its pieces in the frame's cell list, if cut
};

// Set once per frame in each scene variant that draws.
struct SceneUniforms {
    glm::mat4 viewProjection{1}, shadowMatrix{1};
    glm::vec3 cameraPos{0}, ambient{0}, dirDirection{0, -1, 0}, dirColor{0};
    glm::vec3 fogColor{0}, fogParams{0};
};

// The layout is tied to attributes 0 to 3 set up in Init; change both together. clip holds the
// minimum corner in xy and the maximum in zw.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 clip;
};

// For other channel counts this returns false and leaves both outputs unset, so callers must check
// the result before using them.
bool ChannelFormat(int channels, GLint& internalFormat, GLenum& format) {
    switch (channels) {
        case 1:
            internalFormat = GL_R8;
            format = GL_RED;
            return true;
        case 2:
            internalFormat = GL_RG8;
            format = GL_RG;
            return true;
        case 3:
            internalFormat = GL_RGB8;
            format = GL_RGB;
            return true;
        case 4:
            internalFormat = GL_RGBA8;
            format = GL_RGBA;
            return true;
    }
    return false;
}

// Sampling always yields RGBA: coverage textures read as white with that alpha, so text
// atlases and sprites share one UI shader.
void ApplySwizzle(int channels) {
    // Swizzle is state of the bound texture, so the identity mapping has to be written as well: a
    // texture that changes from one channel to four would otherwise keep reading as white.
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    if (channels == 1) {
        swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE;
        swizzle[3] = GL_RED;
    } else if (channels == 2) {
        swizzle[0] = swizzle[1] = swizzle[2] = GL_RED;
        swizzle[3] = GL_GREEN;
    }
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

}  // namespace

static_assert(GlRenderer::MaxLightsPerItem == Shaders::SceneVariant::kMaxLamps);

struct GlRenderer::Impl {
    bool ready = false;
    // Built-in meshes per level of detail; only round kinds have levels past the first.
    std::array<std::array<GpuMesh, MeshBuilder::DetailLevels>, MeshKindCount> meshes;
    bool levelOfDetail = true;
    std::unordered_map<uint32_t, GpuMesh> registeredMeshes;
    uint32_t nextMeshId = 1;
    std::array<GLuint, TextureKindCount> procedural{};
    std::unordered_map<uint32_t, RegisteredTexture> textures;
    // Starts at 1 because id 0 means "no texture" in materials and UI quads, and "failed" from
    // RegisterTexture.
    uint32_t nextTextureId = 1;
    GLuint white = 0;

    std::array<GlProgram, 2> shadow;  // rigid, skinned
    GlProgram ui;
    // Scene and post shaders, built on first use per variant.
    struct SceneProgram {
        GlProgram program;
        uint64_t frame = 0;  // the last frame that gave it the frame's uniforms
    };
    std::unordered_map<uint32_t, SceneProgram> scenePrograms;  // by SceneVariant::Key
    std::array<GlProgram, Shaders::PostVariant::KeyCount> postPrograms;
    uint64_t frameNumber = 0;
    GlProgram* scene = nullptr;  // the scene variant in use
    uint32_t sceneKey = ~0u;
    Shaders::SceneVariant frameVariant;  // what this frame's lights and fog ask of every draw
    bool frameShadows = false;
    SceneUniforms frameUniforms;
    PostProfile framePost;  // this frame's look
    float frameBrightness = 0;
    float frameTime = 0;
    // Whether the window has a depth buffer, so that a frame needing neither the HDR
    // target's blending headroom nor its picture (a camera effect, lens effects) can be
    // drawn and graded straight into the window, sparing the post pass.
    bool windowDepth = false;
    bool straight = false;  // this frame goes straight to the window
    GLuint emptyVao = 0, uiVao = 0, uiVbo = 0;

    // Scene target.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    // Size the scene target was last built for; EnsureTarget compares against it to decide whether
    // to rebuild.
    int targetWidth = 0, targetHeight = 0;
    // Whether the scene target is half float. The camera effect's output and temporaries take
    // their format from it.
    bool hdr = true;
    // Kept from frame to frame and given back when the scene target is rebuilt, so its size and
    // format always match the scene's.
    RenderTarget effectOutput;
    RenderTargetPool effectOutputPool;  // holds only effectOutput, sized like the scene

    GLuint shadowFbo = 0, shadowDepth = 0;

    // Size of the last frame that got past Render's checks; ReadPixels reads back this much of the
    // window.
    int lastWidth = 0, lastHeight = 0;
    std::vector<uint64_t> visibleTags;
    RenderStats stats;

    // Scratch kept between frames to avoid reallocating.
    std::vector<FrameLight> lights;
    std::vector<Prepared> opaque, transparent;
    std::vector<Aabb> itemBounds;  // each of the frame's items in world space, in their order
    std::vector<glm::vec4> lampPosRange;
    std::vector<LightCell> cells, frameCells;
    std::array<glm::vec4, 4> clipPlanes{};  // as last given to the scene program
    std::vector<UiVertex> uiVertices;

    std::string Init();
    void Destroy();
    bool EnsureTarget(int width, int height);
    GlProgram* SceneProgram(const Shaders::SceneVariant& v, std::string* error = nullptr);
    GlProgram* PostProgram(const Shaders::PostVariant& v, std::string* error = nullptr);
    bool UseScene(const Shaders::SceneVariant& v);
    // Under whatever the opaque draws left uncovered in a frame drawn straight to the
    // window: the clear colour graded per pixel (for a vignette or grain).
    void GradedBackground(glm::vec3 clear, int width, int height);
    GLuint TextureFor(const Material& m) const;
    const GpuMesh& MeshFor(const DrawItem& item, int detail = 0) const;
    // Whether the item is drawn by a skinned variant: a skinned mesh with a joint table.
    static bool Skinned(const DrawItem& item, const GpuMesh& mesh);
    // Hands a skinned variant the item's joint table.
    void SetJoints(GlProgram& program, const DrawItem& item);
    std::vector<float> jointRows;  // the table as uploaded: the top three rows of each joint

    void PrepareLights(const FrameDesc& frame, glm::vec3 cameraPos, glm::vec3& dirDirection,
                       glm::vec3& dirColor);
    bool ShadowPass(const FrameDesc& frame, glm::vec3 dirDirection, int height,
                    glm::mat4& shadowMatrix);
    void ScenePass(const FrameDesc& frame, int width, int height);
    void PrepareItems(const FrameDesc& frame, const Frustum& frustum, glm::vec3 cameraPos,
                      int height);
    // How far an outline `distance` metres from the camera may stray unseen, in metres (see
    // kOutlinePixels), on a picture `height` pixels high.
    static float AllowedStray(const FrameDesc& frame, float distance, int height);
    // The level a round built-in mesh is drawn at from the camera; 0 for any other mesh.
    static int ViewDetail(const DrawItem& item, const Aabb& bounds, const FrameDesc& frame,
                          glm::vec3 cameraPos, int height);
    template <typename DrawOne>
    void ForEachPiece(const Prepared& p, const Frustum& frustum, DrawOne draw);
    void DrawItems(const std::vector<Prepared>& items, const Frustum& frustum);
    using LampChoice = std::array<int, MaxLightsPerItem>;  // indices into `lights`
    // The lamps of `reaching` that add the most to `box`, strongest first; how many.
    int RankLights(const Aabb& box, uint32_t reaching, LampChoice& chosen) const;
    void UploadLights(const LampChoice& chosen, int used);
    void SetItemUniforms(const DrawItem& item);
    void SetClip(const Aabb* box);
    void PostPass(const FrameDesc& frame, GLuint source, int width, int height);
    void UiPass(const FrameDesc& frame, int width, int height);
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    impl_->Destroy();
}

// Calling it again after success does nothing. Impl::Init returns at the first problem without
// tidying up, so the cleanup here is what allows a later retry.
std::string GlRenderer::Init() {
    if (impl_->ready) return {};
    std::string error = impl_->Init();
    if (!error.empty()) impl_->Destroy();
    return error;
}

bool GlRenderer::Ready() const {
    return impl_->ready;
}

std::string GlRenderer::Impl::Init() {
    if (epoxy_gl_version() < 33) return "OpenGL 3.3 or newer is needed";
    std::string error;
    // The fullest and the plainest variants, so a mistake in either shows here.
    Shaders::SceneVariant full{true, true, true, true, 3, MaxLightsPerItem, true, true, true, true};
    Shaders::SceneVariant plain{false, false, false, false, 0, 0};
    if (!SceneProgram(full, &error) || !SceneProgram(plain, &error)) return error;
    if (!PostProgram({true, true, true}, &error) || !PostProgram({}, &error) ||
        !PostProgram({false, true, true, true}, &error))
        return error;
    for (bool skinned : {false, true}) {
        error = shadow[skinned].Build(
            "shadow", Shaders::WithDefines(Shaders::kShadowVertex, Shaders::SkinDefines(skinned)),
            Shaders::kShadowFragment);
        if (!error.empty()) return error;
    }
    if (!(error = ui.Build("ui", Shaders::kUiVertex, Shaders::kUiFragment)).empty()) return error;

    for (int k = 0; k < MeshKindCount; ++k) {
        const auto kind = static_cast<MeshKind>(k);
        const int levels = MeshBuilder::IsRound(kind) ? MeshBuilder::DetailLevels : 1;
        for (int d = 0; d < levels; ++d) meshes[k][d] = Upload(MeshBuilder::Build(kind, d));
    }

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    procedural[0] = white;
    for (int k = 1; k < TextureKindCount; ++k) {
        PixelImage image = ProceduralTexture::Generate(static_cast<TextureKind>(k),
                                                       GlRenderer::ProceduralTextureSize);
        glGenTextures(1, &procedural[k]);
        glBindTexture(GL_TEXTURE_2D, procedural[k]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level per pixel, not a blend of two: on a software rasteriser that halves
        // the texel reads of every textured pixel (about a tenth of the W2 frame), and these
        // busy, tiling patterns show no step where the level changes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    // Depth map of the directional light; outside it everything counts as lit.
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return "the shadow map framebuffer is incomplete";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, clip)));
    glBindVertexArray(0);

    if (glGetError() != GL_NO_ERROR) return "OpenGL reported an error while setting up";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthType = GL_NONE, depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    if (depthType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    windowDepth = depthBits >= 16;
    while (glGetError() != GL_NO_ERROR) {
    }
    ready = true;
    return {};
}

void GlRenderer::Impl::Destroy() {
    if (!ready && meshes[0][0].vao == 0 && white == 0) return;
    for (auto& levels : meshes)
        for (auto& m : levels) Free(m);
    for (auto& [id, m] : registeredMeshes) Free(m);
    registeredMeshes.clear();
    for (int k = 1; k < TextureKindCount; ++k)
        if (procedural[k]) glDeleteTextures(1, &procedural[k]);
    procedural = {};
    if (white) glDeleteTextures(1, &white);
    white = 0;
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.texture);
    textures.clear();
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    if (effectOutput.Valid()) effectOutputPool.Release(effectOutput);
    effectOutput = {};
    effectOutputPool.Trim();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowDepth) glDeleteTextures(1, &shadowDepth);
    shadowFbo = shadowDepth = 0;
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (uiVao) glDeleteVertexArrays(1, &uiVao);
    if (uiVbo) glDeleteBuffers(1, &uiVbo);
    emptyVao = uiVao = uiVbo = 0;
    scenePrograms.clear();
    for (auto& p : postPrograms) p = {};
    scene = nullptr;
    sceneKey = ~0u;
    shadow = {};
    ui = {};
    ready = false;
}

// Keeps the target while the size is unchanged, otherwise deletes and rebuilds it. The deleted
// names are not cleared here because build overwrites all three straight away.
bool GlRenderer::Impl::EnsureTarget(int width, int height) {
    if (sceneFbo && width == targetWidth && height == targetHeight) return true;
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    // The old effect output goes too, since its size no longer fits. Render sees the empty value
    // and acquires a new one.
    if (effectOutput.Valid()) effectOutputPool.Release(effectOutput);
    effectOutput = {};
    effectOutputPool.Trim();

    auto build = [&](bool half) {
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, width, height, 0, GL_RGBA,
                     half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Zeroed handles tell the next EnsureTarget call that there is no target, so it tries
        // again even at the same size.
        if (!ok) {
            glDeleteFramebuffers(1, &sceneFbo);
            glDeleteTextures(1, &sceneColor);
            glDeleteRenderbuffers(1, &sceneDepth);
            sceneFbo = sceneColor = sceneDepth = 0;
        }
        return ok;
    };
    // Half float is tried first so that linear light above 1 survives until post-processing. If
    // the driver refuses it, an 8-bit target is used, and only when both fail is the frame
    // skipped.
    hdr = build(true);
    if (!hdr && !build(false)) return false;
    targetWidth = width;
    targetHeight = height;
    return true;
}

GlProgram* GlRenderer::Impl::SceneProgram(const Shaders::SceneVariant& v, std::string* error) {
    GlProgram& p = scenePrograms[v.Key()].program;
    if (!p.Valid()) {
        std::string e = p.Build(
            "scene", Shaders::WithDefines(Shaders::kSceneVertex, Shaders::SkinDefines(v.skinned)),
            Shaders::WithDefines(Shaders::kSceneFragment, v.Defines()));
        if (!e.empty()) {
            if (error) *error = e;
            return nullptr;
        }
    }
    return &p;
}

GlProgram* GlRenderer::Impl::PostProgram(const Shaders::PostVariant& v, std::string* error) {
    GlProgram& p = postPrograms[v.Key()];
    if (!p.Valid()) {
        std::string e = p.Build("post", kFullScreenVertexShader,
                                Shaders::WithDefines(Shaders::kPostFragment, v.Defines()));
        if (!e.empty()) {
            if (error) *error = e;
            return nullptr;
        }
    }
    return &p;
}

bool GlRenderer::Impl::UseScene(const Shaders::SceneVariant& v) {
    uint32_t key = v.Key();
    if (key == sceneKey) return true;
    GlProgram* p = SceneProgram(v);
    if (!p) return false;
    scene = p;
    sceneKey = key;
    p->Use();
    clipPlanes.fill(glm::vec4(0));  // unknown for this program: the next SetClip uploads
    uint64_t& given = scenePrograms[key].frame;
    if (given == frameNumber) return true;
    given = frameNumber;
    const SceneUniforms& u = frameUniforms;
    p->Set("uViewProjection", u.viewProjection);
    p->Set("uShadowMatrix", u.shadowMatrix);
    p->Set("uShadowTexel", glm::vec2(1.0f / kShadowMapSize));
    p->Set("uShadowMap", 1);
    p->Set("uAlbedo", 0);
    p->Set("uCameraPos", u.cameraPos);
    p->Set("uAmbientSky", u.ambient);
    p->Set("uAmbientGround", u.ambient * 0.35f);
    p->Set("uDirDirection", u.dirDirection);
    p->Set("uDirColor", u.dirColor);
    p->Set("uFogColor", u.fogColor);
    p->Set("uFogParams", u.fogParams);
    if (v.grade) {
        SetGrade(*p, framePost, frameBrightness, frameTime);
        p->Set("uScreen", glm::vec2(float(targetWidth), float(targetHeight)));
    }
    return true;
}

void GlRenderer::Impl::GradedBackground(glm::vec3 clear, int width, int height) {
    Shaders::PostVariant v = PostLook(framePost);
    v.lens = false;
    v.flat = true;
    GlProgram* p = PostProgram(v);
    if (!p) return;
    p->Use();
    SetGrade(*p, framePost, frameBrightness, frameTime);
    p->Set("uFlatColor", clear);
    // At the far end of the depth range, so only pixels nothing was drawn on pass.
    glViewport(0, 0, width, height);
    glDepthMask(GL_FALSE);
    glDepthRange(1, 1);
    glDisable(GL_CULL_FACE);
    DrawFullScreenTriangle(emptyVao);
    ++stats.drawCalls;
    glDepthRange(0, 1);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    sceneKey = ~0u;  // the scene program is no longer bound
}

// A registered texture wins over the built-in kind. An id that is unknown or has been unregistered
// falls through to the built-in kind, and kind 0 or an out-of-range value ends at white.
GLuint GlRenderer::Impl::TextureFor(const Material& m) const {
    if (m.textureId) {
        auto it = textures.find(m.textureId);
        if (it != textures.end()) return it->second.texture;
    }
    int k = static_cast<int>(m.texture);
    return k > 0 && k < TextureKindCount ? procedural[k] : white;
}

const GpuMesh& GlRenderer::Impl::MeshFor(const DrawItem& item, int detail) const {
    if (item.meshId) {
        auto it = registeredMeshes.find(item.meshId);
        // An unknown id draws nothing rather than some other mesh.
        static const GpuMesh none{};
        return it != registeredMeshes.end() ? it->second : none;
    }
    const int k = static_cast<int>(item.mesh);
    return meshes[k][levelOfDetail && MeshBuilder::IsRound(item.mesh) ? detail : 0];
}

bool GlRenderer::Impl::Skinned(const DrawItem& item, const GpuMesh& mesh) {
    return mesh.skinned && !item.joints.empty();
}

void GlRenderer::Impl::SetJoints(GlProgram& program, const DrawItem& item) {
    const int count = std::min(static_cast<int>(item.joints.size()), MaxJoints);
    jointRows.resize(size_t(count) * 12);
    float* out = jointRows.data();
    // Column c of the shader's mat3x4 is row c of the joint's matrix.
    for (int j = 0; j < count; ++j) {
        const glm::mat4& m = item.joints[size_t(j)];
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) *out++ = m[col][row];
    }
    glUniformMatrix3x4fv(program.Location("uJoints"), count, GL_FALSE, jointRows.data());
}

void GlRenderer::Render(const FrameDesc& frame, int width, int height) {
    Impl& r = *impl_;
    r.stats = {};
    r.visibleTags.clear();
    if (!r.ready || width <= 0 || height <= 0) return;
    if (!r.EnsureTarget(width, height)) return;
    r.lastWidth = width;
    r.lastHeight = height;

    r.ScenePass(frame, width, height);

    GLuint postSource = r.sceneColor;
    if (frame.cameraEffect) {
        RenderTargetFormat format = r.hdr ? RenderTargetFormat::Rgba16F : RenderTargetFormat::Rgba8;
        if (!r.effectOutput.Valid())
            r.effectOutput = r.effectOutputPool.Acquire(width, height, format);
        if (r.effectOutput.Valid() &&
            frame.cameraEffect->Run(r.sceneColor, width, height, format, r.effectOutput.framebuffer,
                                    width, height, frame.time))
            postSource = r.effectOutput.texture;
    }

    if (!r.straight) r.PostPass(frame, postSource, width, height);
    r.UiPass(frame, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Sorts the frame's lights into one directional light, returned through the references, and a list
// of point and spot lights in `lights`. A black dirColor means there is no directional light; the
// direction is still a valid unit vector then, so it can be uploaded as it is.
void GlRenderer::Impl::PrepareLights(const FrameDesc& frame, glm::vec3 cameraPos,
                                     glm::vec3& dirDirection, glm::vec3& dirColor) {
    lights.clear();
    dirColor = glm::vec3(0);
    dirDirection = glm::vec3(0, -1, 0);
    float bestDirectional = 0;
    for (const auto& l : frame.lights) {
        // Colour is made linear before intensity scales it. Negative intensity counts as 0, so
        // such a light is dropped just below.
        glm::vec3 radiance = Linear(l.color) * std::max(l.EffectiveIntensity(frame.time), 0.0f);
        float strength = Luminance(radiance);
        if (strength <= 0) continue;
        if (l.type == LightType::Directional) {
            // One sun (or moon) per frame; the strongest wins.
            if (strength > bestDirectional && glm::length(l.direction) > 0) {
                bestDirectional = strength;
                dirColor = radiance;
                dirDirection = glm::normalize(l.direction);
            }
            continue;
        }
        if (l.range <= 0) continue;
        FrameLight fl;
        fl.posRange = glm::vec4(l.position, l.range);
        // Normalizing a zero vector would give NaN, so a light without a direction gets +Z.
        glm::vec3 dir =
            glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
        fl.dirType = glm::vec4(dir, l.type == LightType::Spot ? 2.0f : 1.0f);
        fl.color = glm::vec4(radiance, 0);
        // spotAngle is the full cone. At 60 degrees the outer half angle is 30 (cosine about
        // 0.866) and the inner one 22.5 (about 0.924), so cone.y is always the larger of the two.
        float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
        fl.cone = glm::vec2(std::cos(half), std::cos(half * 0.75f));
        fl.strength = strength;
        lights.push_back(fl);
    }
    if (static_cast<int>(lights.size()) > MaxFrameLights) {
        // The lamps whose reach the camera is deepest inside matter most on screen.
        auto reach = [&](const FrameLight& fl) {
            // Negative inside the light's range, and lower means deeper. A range of 10 seen from 4
            // away gives -6 and beats a range of 3 seen from 2 away, which gives -1.
            return glm::length(glm::vec3(fl.posRange) - cameraPos) - fl.posRange.w;
        };
        std::partial_sort(
            lights.begin(), lights.begin() + MaxFrameLights, lights.end(),
            [&](const FrameLight& a, const FrameLight& b) { return reach(a) < reach(b); });
        // This cap is also what keeps the fixed `ranked` array in DrawItems large enough.
        lights.resize(MaxFrameLights);
    }
    stats.lights = static_cast<int>(lights.size());
}

bool GlRenderer::Impl::ShadowPass(const FrameDesc& frame, glm::vec3 dirDirection, int height,
                                  glm::mat4& shadowMatrix) {
    glm::mat4 inverseView = glm::inverse(frame.camera.view);
    glm::vec3 cameraPos(inverseView[3]);
    glm::vec3 forward = glm::normalize(glm::vec3(inverseView[2]));
    float radius = kShadowDistance * 0.5f;
    glm::vec3 centre = cameraPos + forward * radius;

    glm::vec3 up = std::abs(dirDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), dirDirection, up);
    // Snap the centre to whole texels so shadow edges do not crawl as the camera moves.
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(centre, 1));
    float texel = 2 * radius / kShadowMapSize;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    float depthReach = radius * 4;
    glm::mat4 projection = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius,
                                           lc.y + radius, lc.z - depthReach, lc.z + depthReach);
    glm::mat4 lightMatrix = projection * lightView;
    Frustum lightFrustum = Frustum::FromViewProjection(lightMatrix);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The first surface a ray from the light meets on a closed mesh faces the light, so for
    // those only the faces turned towards it are drawn (the same map, half the pixels); open
    // ones (planes, quads, models) with both faces, since walls and floors are often single
    // planes.
    glCullFace(GL_BACK);
    bool culling = false;
    glDisable(GL_CULL_FACE);
    int frontFace = -1;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    for (GlProgram& p : shadow) {
        p.Use();
        p.Set("uLightMatrix", lightMatrix);
    }

    // A shadow only matters where it falls on something in view: it runs from its caster
    // along the light down to the lowest surface that takes shadows, at worst.
    const Frustum view = Frustum::FromViewProjection(frame.camera.ViewProjection());
    float floorY = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < frame.items.size(); ++i)
        if (frame.items[i].receiveShadows && !frame.items[i].material.unlit)
            floorY = std::min(floorY, itemBounds[i].min.y);

    int casters = 0;
    GLuint boundVao = 0;
    int bound = -1;  // which shadow program is in use
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        if (!item.castShadows || item.material.IsTransparent()) continue;
        const Aabb& bounds = itemBounds[i];
        if (!lightFrustum.Intersects(bounds)) continue;
        const Aabb reach = ShadowReach(bounds, dirDirection, floorY);
        if (!view.Intersects(reach)) continue;
        // The shadow lies somewhere in `reach`, so its edge is seen from no nearer than that.
        const float allowed = std::max(kShadowOutlineTexels * texel,
                                       AllowedStray(frame, DistanceTo(reach, cameraPos), height));
        const float size = glm::compMax(bounds.max - bounds.min) * 0.5f;
        const GpuMesh& mesh = MeshFor(item, MeshBuilder::DetailFor(size, allowed));
        if (!mesh.vao) continue;
        if (mesh.vao != boundVao) {
            glBindVertexArray(mesh.vao);
            boundVao = mesh.vao;
        }
        const bool closed =
            !item.meshId && item.mesh != MeshKind::Plane && item.mesh != MeshKind::Quad;
        if (closed != culling) {
            closed ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            culling = closed;
        }
        // A mirrored model turns its triangles' winding round, as in the scene pass.
        const int ff = glm::determinant(glm::mat3(item.model)) < 0 ? GL_CCW : GL_CW;
        if (closed && ff != frontFace) {
            glFrontFace(ff);
            frontFace = ff;
        }
        const int skinned = Skinned(item, mesh) ? 1 : 0;
        GlProgram& program = shadow[skinned];
        if (skinned != bound) {
            program.Use();
            bound = skinned;
        }
        if (skinned) SetJoints(program, item);
        program.Set("uModel", item.model);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        stats.shadowTriangles += mesh.indexCount / 3;
        ++casters;
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowCasters = casters;
    if (casters == 0) return false;
    const glm::mat4 toTexture(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    shadowMatrix = toTexture * lightMatrix;
    return true;
}

void GlRenderer::Impl::ScenePass(const FrameDesc& frame, int width, int height) {
    const CameraDesc& cam = frame.camera;
    glm::vec3 cameraPos = cam.Position();
    glm::vec3 dirDirection, dirColor;
    PrepareLights(frame, cameraPos, dirDirection, dirColor);
    // Both passes cull by the items' world bounds: worked out once.
    itemBounds.clear();
    for (const auto& item : frame.items) itemBounds.push_back(ItemBounds(item));

    glm::mat4 shadowMatrix(1.0f);
    bool shadows =
        glm::dot(dirColor, dirColor) > 0 && ShadowPass(frame, dirDirection, height, shadowMatrix);

    glm::mat4 viewProjection = cam.ViewProjection();
    Frustum frustum = Frustum::FromViewProjection(viewProjection);
    PrepareItems(frame, frustum, cameraPos, height);

    // Blended items need the HDR target's headroom (they mix in linear light), and a camera
    // effect or lens effects read the finished scene picture; any other frame is graded as
    // it is drawn, straight into the window.
    framePost = frame.post.value_or(PostProfile{});
    frameBrightness = frame.brightness;
    frameTime = frame.time;
    const Shaders::PostVariant look = PostLook(framePost);
    straight = windowDepth && !frame.cameraEffect && !look.lens && transparent.empty();
    stats.straightToWindow = straight;

    glBindFramebuffer(GL_FRAMEBUFFER, straight ? 0 : sceneFbo);
    glViewport(0, 0, width, height);
    const glm::vec3 clear = Linear(glm::vec3(cam.clearColor));
    const bool perPixelBackground = straight && (look.vignette || look.grain);
    glm::vec3 shownClear =
        straight && !perPixelBackground ? GradeColour(clear, framePost, frameBrightness) : clear;
    glClearColor(shownClear.r, shownClear.g, shownClear.b, 1);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    ++frameNumber;
    sceneKey = ~0u;
    const FogDesc& fog = frame.fog;
    frameUniforms = {viewProjection,    shadowMatrix,
                     cameraPos,         Linear(frame.ambientColor),
                     dirDirection,      dirColor,
                     Linear(fog.color), glm::vec3(fog.density, fog.start, fog.end)};
    frameVariant = {};
    frameVariant.sun = glm::dot(dirColor, dirColor) > 0;
    frameVariant.fogMode = std::clamp(static_cast<int>(fog.mode), 0, 3);
    frameVariant.grade = straight;
    frameVariant.vignette = look.vignette;
    frameVariant.grain = look.grain;
    frameShadows = shadows;

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glActiveTexture(GL_TEXTURE0);

    for (int i = 0; i < 4; ++i) glEnable(GL_CLIP_DISTANCE0 + i);
    DrawItems(opaque, frustum);
    if (perPixelBackground) GradedBackground(clear, width, height);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawItems(transparent, frustum);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    for (int i = 0; i < 4; ++i) glDisable(GL_CLIP_DISTANCE0 + i);
    glFrontFace(GL_CCW);
}

float GlRenderer::Impl::AllowedStray(const FrameDesc& frame, float distance, int height) {
    const CameraDesc& cam = frame.camera;
    distance = std::max(distance, cam.nearPlane);
    const float pixel =
        distance * 2 * std::tan(glm::radians(cam.fovDegrees) * 0.5f) / std::max(height, 1);
    // Fog fades an outline towards the fog colour, and what it strays by with it.
    return kOutlinePixels * pixel / std::max(frame.fog.Visibility(distance), 1e-3f);
}

int GlRenderer::Impl::ViewDetail(const DrawItem& item, const Aabb& bounds, const FrameDesc& frame,
                                 glm::vec3 cameraPos, int height) {
    if (item.meshId || !MeshBuilder::IsRound(item.mesh)) return 0;
    const float allowed = AllowedStray(frame, DistanceTo(bounds, cameraPos), height);
    return MeshBuilder::DetailFor(glm::compMax(bounds.max - bounds.min) * 0.5f, allowed);
}

void GlRenderer::Impl::PrepareItems(const FrameDesc& frame, const Frustum& frustum,
                                    glm::vec3 cameraPos, int height) {
    opaque.clear();
    transparent.clear();
    frameCells.clear();
    lampPosRange.clear();
    for (const FrameLight& l : lights) lampPosRange.push_back(l.posRange);
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        const Aabb& bounds = itemBounds[i];
        if (!frustum.Intersects(bounds)) {
            ++stats.itemsCulled;
            continue;
        }
        if (item.tag) visibleTags.push_back(item.tag);
        if (item.material.Opacity() <= 0) continue;
        Prepared p{&item, bounds, glm::length(bounds.Centre() - cameraPos)};
        p.detail = ViewDetail(item, bounds, frame, cameraPos, height);
        p.reaching = item.material.unlit ? 0 : LightsReaching(bounds, lampPosRange);
        if (item.material.IsTransparent()) {
            transparent.push_back(p);
            continue;
        }
        // A surface wider than its lamps' reach is drawn in pieces, each shaded only by the
        // lamps that reach it. Not when blending: the pieces' overlap would show twice.
        CutByLights(bounds, lampPosRange, p.reaching, cells);
        p.firstCell = static_cast<int>(frameCells.size());
        p.cellCount = static_cast<int>(cells.size());
        frameCells.insert(frameCells.end(), cells.begin(), cells.end());
        opaque.push_back(p);
    }
    // Near first lets the depth test reject hidden fragments before shading them (a depth
    // pre-pass on top of this measured no gain: see performance.md).
    std::sort(opaque.begin(), opaque.end(),
              [](const Prepared& a, const Prepared& b) { return a.distance < b.distance; });
    std::sort(transparent.begin(), transparent.end(),
              [](const Prepared& a, const Prepared& b) { return a.distance > b.distance; });
}

// Calls draw(lamps, box, clip) for the item whole (clip null) or for each of its pieces
// inside the view (clip its box).
template <typename DrawOne>
void GlRenderer::Impl::ForEachPiece(const Prepared& p, const Frustum& frustum, DrawOne draw) {
    if (p.cellCount == 0) {
        draw(p.reaching, p.bounds, nullptr);
        return;
    }
    for (int c = p.firstCell; c < p.firstCell + p.cellCount; ++c) {
        const LightCell& cell = frameCells[c];
        if (frustum.Intersects(cell.box)) draw(cell.lights, cell.box, &cell.box);
    }
}

int GlRenderer::Impl::RankLights(const Aabb& box, uint32_t reaching, LampChoice& chosen) const {
    std::array<std::pair<float, int>, MaxFrameLights> ranked{};
    int count = 0;
    for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
        if (!(reaching & (1u << i))) continue;
        const FrameLight& l = lights[i];
        float d = DistanceTo(box, glm::vec3(l.posRange));
        ranked[count++] = {l.strength * Attenuation(d, l.posRange.w), i};
    }
    int used = std::min(count, MaxLightsPerItem);
    std::partial_sort(ranked.begin(), ranked.begin() + used, ranked.begin() + count,
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < used; ++i) chosen[i] = ranked[i].second;
    return used;
}

void GlRenderer::Impl::UploadLights(const LampChoice& chosen, int used) {
    if (used == 0) return;
    std::array<glm::vec4, MaxLightsPerItem> posRange, dirType, color;
    std::array<glm::vec2, MaxLightsPerItem> cone;
    for (int i = 0; i < used; ++i) {
        const FrameLight& l = lights[chosen[i]];
        posRange[i] = l.posRange;
        dirType[i] = l.dirType;
        color[i] = l.color;
        cone[i] = l.cone;
    }
    glUniform4fv(scene->Location("uLightPosRange"), used, &posRange[0].x);
    glUniform4fv(scene->Location("uLightDirType"), used, &dirType[0].x);
    glUniform4fv(scene->Location("uLightColor"), used, &color[0].x);
    glUniform2fv(scene->Location("uLightCone"), used, &cone[0].x);
}

void GlRenderer::Impl::SetItemUniforms(const DrawItem& item) {
    const Material& m = item.material;
    glm::mat3 linear(item.model);
    scene->Set("uModel", item.model);
    scene->Set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
    scene->Set("uBaseColor", glm::vec4(Linear(glm::vec3(m.color)), m.Opacity()));
    scene->Set("uEmission", Linear(m.emissionColor) * std::max(m.emissionStrength, 0.0f));
    scene->Set("uTexScale", m.textureScale);
    scene->Set("uRoughness", m.roughness);
    scene->Set("uSpecular", m.Float("_Specular", 0.25f));
    scene->Set("uWrap", std::clamp(m.Float("_Wrap", 0.0f), 0.0f, 1.0f));
}

void GlRenderer::Impl::SetClip(const Aabb* box) {
    std::array<glm::vec4, 4> planes;
    planes.fill(glm::vec4(0, 0, 0, 1));
    if (box) {
        // Neighbouring pieces overlap by a hair, so clipping leaves no crack between them;
        // both shade the overlap alike, since each has every lamp that reaches it.
        glm::vec3 pad = (box->max - box->min) * 1e-3f;
        planes[0] = {1, 0, 0, -(box->min.x - pad.x)};
        planes[1] = {-1, 0, 0, box->max.x + pad.x};
        planes[2] = {0, 0, 1, -(box->min.z - pad.z)};
        planes[3] = {0, 0, -1, box->max.z + pad.z};
    }
    if (planes == clipPlanes) return;
    clipPlanes = planes;
    glUniform4fv(scene->Location("uClipPlanes"), 4, &planes[0].x);
}

void GlRenderer::Impl::DrawItems(const std::vector<Prepared>& items, const Frustum& frustum) {
    GLuint boundVao = 0;
    GLuint boundTexture = 0;
    int frontFace = -1;
    for (const auto& p : items) {
        const DrawItem& item = *p.item;
        const Material& m = item.material;
        // A mirrored model turns its triangles' winding round on screen.
        int ff = glm::determinant(glm::mat3(item.model)) < 0 ? GL_CCW : GL_CW;
        if (ff != frontFace) {
            glFrontFace(ff);
            frontFace = ff;
        }
        GLuint texture = TextureFor(m);
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        const GpuMesh& mesh = MeshFor(item, p.detail);
        if (!mesh.vao) continue;
        if (mesh.vao != boundVao) {
            glBindVertexArray(mesh.vao);
            boundVao = mesh.vao;
        }

        Shaders::SceneVariant variant = frameVariant;
        variant.lit = !m.unlit;
        variant.skinned = Skinned(item, mesh);
        stats.skinnedItems += variant.skinned;
        variant.shadow = variant.lit && variant.sun && frameShadows && item.receiveShadows;
        const GlProgram* holdsItem = nullptr;  // the program given this item's uniforms
        ForEachPiece(p, frustum, [&](uint32_t reaching, const Aabb& box, const Aabb* clip) {
            // Each piece runs the build for its own number of lamps.
            LampChoice chosen{};
            Shaders::SceneVariant v = variant;
            v.lamps = v.lit ? RankLights(box, reaching, chosen) : 0;
            for (int i = 0; i < v.lamps; ++i)
                if (lights[chosen[i]].dirType.w > 1.5f) v.spot = true;
            if (!UseScene(v)) return;
            if (holdsItem != scene) {
                SetItemUniforms(item);
                if (v.skinned) SetJoints(*scene, item);
                holdsItem = scene;
            }
            SetClip(clip);
            UploadLights(chosen, v.lamps);
            glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
            stats.triangles += mesh.indexCount / 3;
            ++stats.drawCalls;
        });
        ++stats.itemsDrawn;
    }
}

void GlRenderer::Impl::PostPass(const FrameDesc& frame, GLuint source, int width, int height) {
    const PostProfile profile = frame.post.value_or(PostProfile{});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    GlProgram* post = PostProgram(PostLook(profile));
    if (!post) return;
    post->Use();
    post->Set("uScene", 0);
    SetGrade(*post, profile, frame.brightness, frame.time);
    post->Set("uChromatic", profile.chromaticAberration);
    post->Set("uDistortion", profile.lensDistortion);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    DrawFullScreenTriangle(emptyVao);
    ++stats.drawCalls;
}

// Expands every quad into six vertices in frame order, so quad i occupies vertices 6i to 6i + 5,
// then draws them in runs. Must follow PostPass, which covers the whole window.
void GlRenderer::Impl::UiPass(const FrameDesc& frame, int width, int height) {
    stats.uiQuads = static_cast<int>(frame.ui.size());
    if (frame.ui.empty()) return;
    uiVertices.clear();
    uiVertices.reserve(frame.ui.size() * 6);
    // Unclipped quads get a rectangle larger than any screen, so clipped and unclipped ones can
    // share a draw.
    const glm::vec4 noClip(-1e9f, -1e9f, 1e9f, 1e9f);
    for (const auto& q : frame.ui) {
        glm::vec2 c(q.rect.x + q.rect.width * 0.5f, q.rect.y + q.rect.height * 0.5f);
        glm::vec2 h(q.rect.width * 0.5f, q.rect.height * 0.5f);
        float a = glm::radians(q.rotationDegrees);
        float cs = std::cos(a), sn = std::sin(a);
        // Signs of -1 or 1 pick the corner, which is turned about the quad's centre. For a 4 by 2
        // quad at 90 degrees, corner (1, 1) starts at offset (2, 1) and lands at (-1, 2). The clip
        // rectangle is not rotated.
        auto corner = [&](float sx, float sy) {
            glm::vec2 o(sx * h.x, sy * h.y);
            return c + glm::vec2(o.x * cs - o.y * sn, o.x * sn + o.y * cs);
        };
        glm::vec4 clip = q.clipped ? glm::vec4(q.clip.x, q.clip.y, q.clip.x + q.clip.width,
                                               q.clip.y + q.clip.height)
                                   : noClip;
        // Top-left of the rect shows (u0, v0): images keep their top row up.
        UiVertex bl{corner(-1, -1), {q.uv.x, q.uv.w}, q.color, clip};
        UiVertex br{corner(1, -1), {q.uv.z, q.uv.w}, q.color, clip};
        UiVertex tr{corner(1, 1), {q.uv.z, q.uv.y}, q.color, clip};
        UiVertex tl{corner(-1, 1), {q.uv.x, q.uv.y}, q.color, clip};
        uiVertices.insert(uiVertices.end(), {bl, br, tr, bl, tr, tl});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Use();
    ui.Set("uScreen", glm::vec2(float(width), float(height)));
    ui.Set("uTexture", 0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    // Orphan the old store so the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertices.size() * sizeof(UiVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(uiVertices.size() * sizeof(UiVertex)),
                    uiVertices.data());
    glActiveTexture(GL_TEXTURE0);
    // One draw per run of quads that share a texture, keeping the order.
    size_t start = 0;
    // Only neighbouring quads are merged, because reordering would change which one lies on top.
    // Texture ids 5, 5, 0, 5 give three draws, of 12, 6 and 6 vertices starting at 0, 12 and 18.
    while (start < frame.ui.size()) {
        uint32_t id = frame.ui[start].textureId;
        size_t end = start + 1;
        while (end < frame.ui.size() && frame.ui[end].textureId == id) ++end;
        // Id 0 and ids no longer registered both draw with white.
        GLuint texture = white;
        if (id) {
            auto it = textures.find(id);
            if (it != textures.end()) texture = it->second.texture;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
        ++stats.drawCalls;
        start = end;
    }
    glDisable(GL_BLEND);
}

// Returns 0 without creating anything when the renderer is not ready, a size is not positive or
// the channel count is not 1 to 4.
uint32_t GlRenderer::RegisterTexture(int width, int height, int channels, const uint8_t* pixels,
                                     TextureOptions options) {
    Impl& r = *impl_;
    GLint internalFormat;
    GLenum format;
    if (!r.ready || width <= 0 || height <= 0 || !ChannelFormat(channels, internalFormat, format))
        return 0;
    RegisteredTexture t;
    t.options = options;
    glGenTextures(1, &t.texture);
    uint32_t id = r.nextTextureId++;
    r.textures[id] = t;
    // The new record still has size 0, which no accepted size equals, so this call takes the
    // branch that allocates storage and applies the options.
    UpdateTexture(id, width, height, channels, pixels);
    return id;
}

bool GlRenderer::UpdateTexture(uint32_t id, int width, int height, int channels,
                               const uint8_t* pixels) {
    Impl& r = *impl_;
    auto it = r.textures.find(id);
    GLint internalFormat;
    GLenum format;
    if (it == r.textures.end() || width <= 0 || height <= 0 ||
        !ChannelFormat(channels, internalFormat, format))
        return false;
    RegisteredTexture& t = it->second;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.width == width && t.height == height && t.channels == channels) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                     pixels);
        t.width = width;
        t.height = height;
        t.channels = channels;
        ApplySwizzle(channels);
        const TextureOptions& o = t.options;
        auto wrap = [&](const std::optional<TextureWrap>& axis) -> GLint {
            const TextureWrap w =
                axis.value_or(o.repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
            return w == TextureWrap::Repeat   ? GL_REPEAT
                   : w == TextureWrap::Mirror ? GL_MIRRORED_REPEAT
                                              : GL_CLAMP_TO_EDGE;
        };
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(o.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(o.wrapT));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                        o.nearestMagnified ? GL_NEAREST : GL_LINEAR);
        GLint minify = o.nearestMinified ? GL_NEAREST : GL_LINEAR;
        if (o.mipmaps) {
            minify = o.nearestMinified
                         ? (o.nearestMipmap ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR)
                         : (o.nearestMipmap ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    }
    if (t.options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

uint32_t GlRenderer::RegisterMesh(const MeshData& data) {
    Impl& r = *impl_;
    if (!r.ready || data.indices.empty() || data.vertices.empty() ||
        (!data.skin.empty() && data.skin.size() != data.vertices.size()))
        return 0;
    uint32_t id = r.nextMeshId++;
    r.registeredMeshes[id] = Upload(data);
    return id;
}

void GlRenderer::UnregisterMesh(uint32_t id) {
    auto it = impl_->registeredMeshes.find(id);
    if (it == impl_->registeredMeshes.end()) return;
    Free(it->second);
    impl_->registeredMeshes.erase(it);
}

// Unknown ids are ignored. Materials and quads still naming the id fall back as they do for any
// unknown one.
void GlRenderer::UnregisterTexture(uint32_t id) {
    auto it = impl_->textures.find(id);
    if (it == impl_->textures.end()) return;
    glDeleteTextures(1, &it->second.texture);
    impl_->textures.erase(it);
}

// Returns the window's picture with the top row first, or an empty image before the first drawn
// frame. Call it after Render and before the buffers are swapped, since the back buffer's contents
// are undefined afterwards.
PixelImage GlRenderer::ReadPixels() const {
    PixelImage image;
    const Impl& r = *impl_;
    if (r.lastWidth <= 0 || r.lastHeight <= 0) return image;
    image.width = r.lastWidth;
    image.height = r.lastHeight;
    image.rgba.resize(size_t(image.width) * image.height * 4);
    std::vector<uint8_t> bottomUp(image.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    size_t row = size_t(image.width) * 4;
    // GL delivers the bottom row first, so rows are copied in reverse: at height 3, output row 0
    // comes from row 2.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.rgba[y * row], &bottomUp[(image.height - 1 - y) * row], row);
    return image;
}

bool GlRenderer::WritePng(const std::string& path) const {
    // The qualifier is needed because the member function would hide the free function of the same
    // name.
    return Engine::WritePng(ReadPixels(), path);
}

// Refers to the renderer's own list, which the next Render clears and refills; copy it to keep it
// longer.
const std::vector<uint64_t>& GlRenderer::VisibleTags() const {
    return impl_->visibleTags;
}

const RenderStats& GlRenderer::Stats() const {
    return impl_->stats;
}

void GlRenderer::SetLevelOfDetail(bool on) {
    impl_->levelOfDetail = on;
}

// Starts out true and reflects the real format only once a frame has built the scene target.
bool GlRenderer::HdrTarget() const {
    return impl_->hdr;
}

}  // namespace Engine
