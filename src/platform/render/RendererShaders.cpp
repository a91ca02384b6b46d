#include "platform/render/RendererShaders.h"

#include <string>

namespace Engine::Shaders {

// A skinned mesh's vertex follows up to four joints of the draw's joint table, each matrix
// taking the bind pose to the draw's local space. A joint is affine, so only its top three
// rows travel (as the columns of a mat3x4, applied as `vec4(p, 1.0) * joint`): 64 joints
// take 768 of the 1,024 vertex uniform components OpenGL 3.3 promises. Built only into the
// SKINNED variants, so rigid vertices do no joint lookups at all.
const char* const kSkinning = R"(
#if SKINNED
const int MAX_JOINTS = 64;
layout(location = 3) in uvec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat3x4 uJoints[MAX_JOINTS];
mat3x4 Skin() {
    return uJoints[aJoints.x] * aWeights.x + uJoints[aJoints.y] * aWeights.y +
           uJoints[aJoints.z] * aWeights.z + uJoints[aJoints.w] * aWeights.w;
}
#endif
)";

const std::string kSceneVertex = std::string(R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
)") + kSkinning + R"(
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
// World planes bounding the piece of a large surface being drawn (see LightCells.h);
// (0, 0, 0, 1) keeps everything.
uniform vec4 uClipPlanes[4];
out float gl_ClipDistance[4];
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPos;
void main() {
#if SKINNED
    mat3x4 skin = Skin();
    vec3 position = vec4(aPosition, 1.0) * skin;
    vec3 normal = vec4(aNormal, 0.0) * skin;
#else
    vec3 position = aPosition;
    vec3 normal = aNormal;
#endif
    vec4 world = uModel * vec4(position, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * normal;
    vUv = aUv;
    vShadowPos = uShadowMatrix * world;
    for (int i = 0; i < 4; ++i) gl_ClipDistance[i] = dot(uClipPlanes[i], world);
    gl_Position = uViewProjection * world;
}
)";

// Lighting happens in linear light; colours arrive already linearised from the CPU and
// textures are decoded here. The result stays unclamped for the post pass.
//
// Built in variants (see SceneVariant in RendererShaders.h) instead of branching on
// uniforms: a software rasteriser runs both sides of every branch for every pixel, so a
// shadow lookup skipped by an `if` would still cost its four texture reads.
const std::string kSceneFragment = std::string(R"(#version 330 core
const int MAX_ITEM_LIGHTS = 8;  // LAMPS of them are used
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPos;
out vec4 fragColor;

// This draw's lights, strongest first: only those whose range reaches what is drawn, so
// the loop below runs over a few lamps, not all of the room's. Their number is built into
// the variant: a loop of fixed length is unrolled, every index is a constant, and a
// software rasteriser reads plain uniforms instead of gathering them for every pixel
// (a loop to a uniform count cost about three times as much per lamp).
uniform vec4 uLightPosRange[MAX_ITEM_LIGHTS];  // xyz position, w range
uniform vec4 uLightDirType[MAX_ITEM_LIGHTS];   // xyz where it shines, w 1 point / 2 spot
uniform vec4 uLightColor[MAX_ITEM_LIGHTS];     // rgb radiance at the source
uniform vec2 uLightCone[MAX_ITEM_LIGHTS];      // cosines of the outer and inner cone
uniform vec3 uDirDirection;
uniform vec3 uDirColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end

uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform sampler2D uAlbedo;
uniform vec2 uTexScale;
uniform float uRoughness;
uniform float uSpecular;
uniform float uWrap;

uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec2 uScreen;  // the target's size in pixels, for the grade's screen position
)") + kGrade + R"(

// Texels carry the display's gamma: x^2.2 for x in 0..1, as x * x times a cubic in x^(1/4),
// within 0.06 % of it, for much less than pow() costs on every pixel of a software
// rasteriser.
vec3 ToLinear(vec3 x) {
    vec3 t = sqrt(sqrt(x));
    return x * x * (0.0496122 + t * (1.2081836 + t * (-0.3748676 + t * 0.1170719)));
}

// Smooth to zero at the range, close to inverse-square inside it.
float Attenuation(float d, float range) {
    float x = d / max(range, 1e-4);
    float x2 = x * x;
    float w = clamp(1.0 - x2 * x2, 0.0, 1.0);
    return w * w / (1.0 + 25.0 * x2);
}

float FogVisibility(float d) {
#if FOG_MODE == 1
    return exp(-uFogParams.x * d);
#elif FOG_MODE == 2
    float k = uFogParams.x * d;
    return exp(-k * k);
#elif FOG_MODE == 3
    if (uFogParams.z <= uFogParams.y) return d < uFogParams.y ? 1.0 : 0.0;
    return clamp((uFogParams.z - d) / (uFogParams.z - uFogParams.y), 0.0, 1.0);
#else
    return 1.0;
#endif
}

#if SHADOW
float Shadow() {
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four bilinear comparisons a texel and a half apart: a soft edge for little cost.
    float ref = p.z - 0.0015;
    vec2 o = uShadowTexel * 1.5;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref));
    return s * 0.25;
}
#else
float Shadow() { return 1.0; }
#endif

vec3 Lit(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 albedo, float shininess, float gloss) {
    float ndl = dot(n, l);
    float diffuse = max((ndl + uWrap) / (1.0 + uWrap), 0.0);
    vec3 h = normalize(l + v);
    float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * gloss : 0.0;
    return radiance * (albedo * diffuse + vec3(highlight));
}

void main() {
    vec4 texel = texture(uAlbedo, vUv * uTexScale);
    vec3 albedo = uBaseColor.rgb * ToLinear(texel.rgb);
    float alpha = uBaseColor.a * texel.a;
#if !LIT
    vec3 color = albedo + uEmission;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float rough = clamp(uRoughness, 0.0, 1.0);
    float shininess = mix(96.0, 6.0, rough);
    float gloss = uSpecular * (1.0 - 0.8 * rough);
    // Light from above is the room's bounce off the ceiling; the floor gives back less.
    vec3 color = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) * albedo;
#if SUN
    color += Lit(n, v, -uDirDirection, uDirColor * Shadow(), albedo, shininess, gloss);
#endif
    for (int i = 0; i < LAMPS; ++i) {
        vec3 toLight = uLightPosRange[i].xyz - vWorldPos;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float att = Attenuation(d, uLightPosRange[i].w);
#if SPOT
        if (uLightDirType[i].w > 1.5)
            att *= smoothstep(uLightCone[i].x, uLightCone[i].y, dot(-l, uLightDirType[i].xyz));
#endif
        color += Lit(n, v, l, uLightColor[i].rgb * att, albedo, shininess, gloss);
    }
    color += uEmission;
#endif
#if FOG_MODE != 0
    color = mix(uFogColor, color, FogVisibility(length(vWorldPos - uCameraPos)));
#endif
#if GRADE
    fragColor = vec4(Grade(color, gl_FragCoord.xy / uScreen), 1.0);
#else
    fragColor = vec4(color, alpha);
#endif
}
)";

const std::string kShadowVertex = std::string(R"(#version 330 core
layout(location = 0) in vec3 aPosition;
)") + kSkinning + R"(
uniform mat4 uLightMatrix;
uniform mat4 uModel;
void main() {
#if SKINNED
    vec3 position = vec4(aPosition, 1.0) * Skin();
#else
    vec3 position = aPosition;
#endif
    gl_Position = uLightMatrix * uModel * vec4(position, 1.0);
}
)";

// The body is empty because the rasteriser writes depth by itself and no colour is wanted. No
// texture or opacity is read, so a caster throws a solid shadow even where its texels are
// transparent. The scene stage reads the depth through a sampler2DShadow, which needs depth
// comparison enabled on the texture. It averages four such comparisons, so two fully lit and two
// fully dark ones give 0.5.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// The look of the finished picture, from the scene's linear light to the display: exposure,
// tone mapping, contrast, saturation, colour filter, vignette, grain and the player's
// brightness on top. Shared by the post pass and by scene draws that go straight to the
// window (see SceneVariant::grade), so both paths give the same picture. VIGNETTE and GRAIN
// compile in their parts, so a profile without them pays nothing for them.
const char* const kGrade = R"(
uniform float uExposureScale;  // 2 to the power of the exposure in stops
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uColorFilter;
uniform float uVignette;
uniform float uGrain;
uniform float uBrightness;
uniform float uTime;

vec3 ToneMap(vec3 x) {
    x *= 0.6;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// x^(1/2.2) for x in 0..1, the display's gamma, as a polynomial in sqrt(x): within 0.44/255
// of it (one level of 255 at worst once rounded, and 1 maps to 1), for a fraction of what
// pow() costs on a software rasteriser, where it runs on every pixel. DisplayGamma() on the
// CPU is the same polynomial.
vec3 ToDisplay(vec3 x) {
    vec3 s = sqrt(x);
    return s * (1.3744955 + s * (-1.5773835 + s * (3.1739186 + s * (-3.0800205 + s * 1.1089899))));
}

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

// `uv` is where the pixel sits on the screen, 0..1.
vec3 Grade(vec3 hdr, vec2 uv) {
    vec3 col = ToneMap(hdr * uExposureScale);
    col = ToDisplay(col);
    col = max((col - 0.5) * uContrast + 0.5, 0.0);
    float luma = dot(col, vec3(0.2126, 0.7152, 0.0722));
    col = max(mix(vec3(luma), col, uSaturation), 0.0);
    col *= uColorFilter;
#if VIGNETTE
    float r = length(uv - 0.5) * 1.41421;
    col *= 1.0 - clamp(uVignette, 0.0, 1.0) * smoothstep(0.25, 1.0, r);
#endif
#if GRAIN
    col += (Hash(gl_FragCoord.xy + fract(uTime * 7.31) * vec2(97.0, 41.0)) - 0.5) * uGrain * 0.3;
#endif
    col += uBrightness;
    return clamp(col, 0.0, 1.0);
}
)";

// Where each channel is read from (lens distortion, chromatic aberration), then the grade.
// Built in variants (PostVariant); FLAT grades one colour instead of the scene picture (the
// background of a frame drawn straight to the window).
const std::string kPostFragment = std::string(R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec3 uFlatColor;
uniform float uChromatic;
uniform float uDistortion;
)") + kGrade + R"(
void main() {
#if FLAT
    vec3 hdr = uFlatColor;
#elif LENS
    vec2 c = vUv - 0.5;
    float k = uDistortion * 0.5;
    // Scaled so neither the corners (barrel) nor the edge middles (pincushion) leave the image.
    vec2 uv = 0.5 + c * (1.0 + k * dot(c, c)) / (1.0 + max(0.5 * k, 0.25 * k));
    vec2 fringe = (uv - 0.5) * uChromatic * 0.03;
    vec3 hdr;
    hdr.r = texture(uScene, uv + fringe).r;
    hdr.g = texture(uScene, uv).g;
    hdr.b = texture(uScene, uv - fringe).b;
#else
    // The target is the window's size: read the texel under the pixel, unfiltered.
    vec3 hdr = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#endif
    fragColor = vec4(Grade(hdr, vUv), 1.0);
}
)";

// Maps framebuffer pixels to clip space with the origin at the bottom left and y up, so no flip is
// needed: on a 1920 pixel wide screen, x 0 gives -1, 960 gives 0 and 1920 gives 1. uScreen must
// therefore be non-zero and in the same pixels as the clip bounds. Depth is constant, which leaves
// stacking to draw order. vClip is flat so the bounds reach the fragment stage without
// interpolation; every vertex of a quad should carry the same values.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vClip;
void main() {
    vUv = aUv;
    vColor = aColor;
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vClip holds left, bottom, right and top edges, not the x, y, width and height of a UiRect: a
// clip at 10, 20 sized 100 by 50 arrives as 10, 20, 110, 70. gl_FragCoord sits at pixel centres,
// so column 109 (109.5) is kept and column 110 (110.5) is dropped, leaving exactly 100 columns.
// The test has no off switch, so an unclipped quad needs bounds that cover the whole screen. The
// texel multiplies the vertex colour without any gamma step, and colour is not premultiplied by
// alpha here, which the blend mode has to match.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in vec4 vClip;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    if (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y ||
        gl_FragCoord.x > vClip.z || gl_FragCoord.y > vClip.w)
        discard;
    fragColor = vColor * texture(uTexture, vUv);
}
)";

std::string WithDefines(std::string_view text, std::string_view defines) {
    size_t lineEnd = text.find('\n') + 1;  // after the #version line, which must come first
    std::string out;
    out.reserve(text.size() + defines.size());
    out.append(text.substr(0, lineEnd)).append(defines).append(text.substr(lineEnd));
    return out;
}

std::string SceneVariant::Defines() const {
    return "#define LIT " + std::to_string(lit) + "\n#define SHADOW " + std::to_string(shadow) +
           "\n#define SPOT " + std::to_string(spot) + "\n#define SUN " + std::to_string(sun) +
           "\n#define FOG_MODE " + std::to_string(fogMode) + "\n#define LAMPS " +
           std::to_string(lamps) + "\n#define GRADE " + std::to_string(grade) +
           "\n#define VIGNETTE " + std::to_string(grade && vignette) + "\n#define GRAIN " +
           std::to_string(grade && grain) + "\n";
}

std::string SkinDefines(bool skinned) {
    return std::string("#define SKINNED ") + (skinned ? "1" : "0") + "\n";
}

std::string PostVariant::Defines() const {
    return "#define LENS " + std::to_string(lens) + "\n#define VIGNETTE " +
           std::to_string(vignette) + "\n#define GRAIN " + std::to_string(grain) +
           "\n#define FLAT " + std::to_string(flat) + "\n";
}

}  // namespace Engine::Shaders
