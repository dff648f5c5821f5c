#include "backends/render3d_shaders.h"

#include <string>

namespace racer {

const char* const kShaderPrelude = R"(
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uViewProj;
uniform mat4 uInvViewProj;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;    // towards the light
uniform vec3 uLightColor;  // colour times intensity; black without a light
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uFogColor;
uniform vec3 uFogParams;   // start, end, on
uniform vec2 uNearFar;
uniform float uTime;
uniform int uPixelLights;
)";

// A software rasteriser runs both sides of every branch and pays for every
// instruction of every pixel, so the helpers keep to few of them: one power
// per sky lookup, the sun's glint by squaring, a dither without sines, and
// the quality level's lighting and the fog fixed per program where the pass
// says so (RACER_PIXEL_LIGHTS, RACER_FOG: 0 or 1) instead of read from
// uniforms.
//
// Both stages get these: a surface whose light varies smoothly can work it
// out per vertex (the floor does).
const char* const kShadingLibrary = R"(
bool PixelLights() {
#ifdef RACER_PIXEL_LIGHTS
  return RACER_PIXEL_LIGHTS > 0;
#else
  return uPixelLights > 0;
#endif
}

vec3 SkyGradient(vec3 top, vec3 horizon, vec3 bottom, vec3 d) {
  float y = clamp(d.y, -1.0, 1.0);
  // A square root towards the top, a power of 0.6 towards the bottom: one
  // power either way.
  float k = pow(abs(y), y >= 0.0 ? 0.5 : 0.6);
  return mix(horizon, y >= 0.0 ? top : bottom, k);
}
vec3 Sky(vec3 d) { return SkyGradient(uSkyTop, uSkyHorizon, uSkyBottom, d); }

// x to the 300th, by squaring: the sun's small bright spot.
float Pow300(float x) {
  float x4 = x * x;
  x4 *= x4;
  float x8 = x4 * x4, x32 = x8 * x8;
  x32 *= x32;
  float x256 = x32 * x32;
  x256 *= x256;
  x256 *= x256;
  return x256 * x32 * x8 * x4;
}

// What shiny surfaces mirror: the sky, a bright band along the horizon and
// two long lights overhead, as in a studio, and the sun. It stands in for a
// real environment map; the studio lights scale with the sun, so a dark
// scene keeps dark reflections.
vec3 Environment(vec3 r) {
  vec3 c = Sky(r);
  float sunLevel = dot(uLightColor, vec3(0.3, 0.59, 0.11));
  float band = smoothstep(-0.02, 0.04, r.y) * (1.0 - smoothstep(0.12, 0.4, r.y));
  c += vec3(0.42, 0.45, 0.5) * band * sunLevel;
  float overhead = smoothstep(0.55, 0.75, r.y);
  float strips = smoothstep(0.16, 0.1, abs(abs(r.x) - 0.3)) * overhead;
  c += vec3(1.1) * strips * sunLevel;
  c += uLightColor * Pow300(max(dot(r, uLightDir), 0.0)) * 3.0;
  return c;
}

// Brighter from above than from below, as under a sky.
vec3 AmbientLight(vec3 n) {
  return uAmbient * (0.75 + 0.35 * n.y) + 0.15 * mix(uSkyBottom, uSkyTop, n.y * 0.5 + 0.5);
}

float Fresnel(vec3 n, vec3 v) {
  float f = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  float f2 = f * f;
  return f2 * f2 * f;
}

vec3 DiffuseLight(vec3 n, vec3 vertexLight) {
  return PixelLights() ? uLightColor * max(dot(n, uLightDir), 0.0) : vertexLight;
}

float Specular(vec3 n, vec3 v, float gloss) {
  if (!PixelLights()) return 0.0;
  vec3 h = normalize(uLightDir + v);
  float power = exp2(3.0 + 8.0 * clamp(gloss, 0.0, 1.0));
  return pow(max(dot(n, h), 0.0), power) * (0.25 + power / 64.0) * gloss;
}

vec3 Fog(vec3 c, vec3 worldPos) {
#ifdef RACER_FOG
  if (RACER_FOG == 0) return c;
#else
  if (uFogParams.z < 0.5) return c;
#endif
  float d = length(worldPos - uCameraPos);
  float f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
  return mix(c, uFogColor, f);
}

)";

namespace {
const std::string g_fragmentLibrary = std::string("out vec4 fragColor;\n") + kShadingLibrary + R"(
// Breaks up banding in smooth gradients: interleaved gradient noise, a
// fraction of one step of 8-bit colour.
float Dither() {
  float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  return (n - 0.5) / 255.0;
}
)";
}  // namespace
const char* const kFragmentLibrary = g_fragmentLibrary.c_str();

// The mesh vertex stage's inputs and outputs, and MeshVertex(), which fills
// them; a shader of its own adds to it (the floor).
namespace {
const char* const kMeshVertexStage = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec4 _MainTex_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vVertexLight;
out float vViewDepth;
void MeshVertex() {
  vec4 wp = uModel * vec4(aPos, 1.0);
  vWorldPos = wp.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor;
  vVertexLight = uLightColor * max(dot(vNormal, uLightDir), 0.0);
  vViewDepth = -(uView * wp).z;
  gl_Position = uViewProj * wp;
}
)";
const std::string g_meshVertex = std::string(kMeshVertexStage) + "void main() { MeshVertex(); }\n";
}  // namespace
const char* const kMeshVertex = g_meshVertex.c_str();

const char* const kFullscreenVertex = R"(
out vec2 vUv;
out vec3 vViewDir;
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vViewDir = far.xyz / far.w - uCameraPos;
  // At the far plane: a sky drawn after the geometry shades only the pixels
  // nothing covers.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kMeshFragmentInputs = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vVertexLight;
in float vViewDepth;
vec3 FaceNormal() { return normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0); }
vec3 ViewDir() { return normalize(uCameraPos - vWorldPos); }
)";

const char* const kFullscreenFragmentInputs = R"(
in vec2 vUv;
in vec3 vViewDir;
)";

namespace {

const char* const kStandard = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Glossiness;
uniform float _Metallic;
uniform vec4 _EmissionColor;
void main() {
  vec4 base = texture(_MainTex, vUv) * _Color * vColor;
  vec3 n = FaceNormal(), v = ViewDir();
  float metal = clamp(_Metallic, 0.0, 1.0);
  vec3 c = base.rgb * (1.0 - 0.6 * metal) * (AmbientLight(n) + DiffuseLight(n, vVertexLight));
  vec3 specColor = mix(vec3(0.04), base.rgb, metal);
  c += uLightColor * specColor * Specular(n, v, _Glossiness) * 4.0;
  c += Environment(reflect(-v, n)) * specColor * (_Glossiness * (0.2 + 0.8 * Fresnel(n, v)));
  c += _EmissionColor.rgb;
  fragColor = vec4(Fog(c, vWorldPos), base.a);
}
)";

// The floor: colour or texture, optional grid lines, a soft sheen of the
// sky, and a fade into the horizon colour with distance, so that the floor's
// edge never shows against the sky. A floor is flat and the sky it mirrors,
// its highlight and the sky it fades into change slowly over it, so they are
// worked out per vertex (on a mesh fine enough for them: the showroom's is)
// and only the grid, the texture, the Fresnel term (which changes fast
// round the camera's feet, whatever the mesh), the fade and the fog per
// pixel: on a software rasteriser the floor is most of the menu's frame.
const std::string kGroundVertex = std::string(kMeshVertexStage) + R"(
uniform float _Glossiness;
out vec3 vLit;        // ambient and sun on the floor's colour
out vec3 vMirror;     // the mirrored sky times the gloss, before the Fresnel term
out vec3 vHighlight;  // the sun's highlight, added
out vec3 vHorizon;    // the sky just where the floor fades
void main() {
  MeshVertex();
  vec3 n = vNormal, v = normalize(uCameraPos - vWorldPos);
  vLit = AmbientLight(n) + DiffuseLight(n, vVertexLight);
  float gloss = clamp(_Glossiness, 0.0, 1.0);
  vMirror = Environment(reflect(-v, n)) * gloss;
  vHighlight = uLightColor * Specular(n, v, gloss) * gloss;
  vHorizon = Sky(-v);
}
)";

const char* const kGround = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _GridColor;
uniform float _GridSize;
uniform float _GridWidth;
uniform float _FadeStart;
uniform float _FadeEnd;
in vec3 vLit;
in vec3 vMirror;
in vec3 vHighlight;
in vec3 vHorizon;
void main() {
  vec3 base = (texture(_MainTex, vUv) * _Color * vColor).rgb;
  if (_GridWidth > 0.0 && _GridSize > 0.0) {
    vec2 g = vWorldPos.xz / _GridSize;
    vec2 w = fwidth(g);
    vec2 dl = abs(fract(g - 0.5) - 0.5);
    float hw = 0.5 * _GridWidth / _GridSize;
    vec2 a = 1.0 - smoothstep(vec2(hw) - w, vec2(hw) + w, dl);
    float line = max(a.x, a.y);
    // Lines thinner than a pixel fade instead of shimmering.
    line *= clamp(1.5 - max(w.x, w.y) * 4.0, 0.0, 1.0);
    base = mix(base, _GridColor.rgb, line * _GridColor.a);
  }
  vec3 c = base * vLit + vMirror * (0.04 + 0.5 * Fresnel(normalize(vNormal), ViewDir())) + vHighlight;
  float dist = length(vWorldPos.xz - uCameraPos.xz);
  float fade = smoothstep(_FadeStart, max(_FadeEnd, _FadeStart + 0.01), dist);
  c = mix(Fog(c, vWorldPos), vHorizon, fade);
  fragColor = vec4(c + Dither(), 1.0);
}
)";

const char* const kUnlit = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  fragColor = vec4(Fog(c.rgb, vWorldPos), c.a);
}
)";

// Distance from the camera, 0 at the near plane to 1 at the far one, red
// coarse and green fine.
const char* const kDepth = R"(
void main() {
  float d = clamp((vViewDepth - uNearFar.x) / max(uNearFar.y - uNearFar.x, 1e-4), 0.0, 1.0);
  fragColor = vec4(d, fract(d * 255.0), 0.0, 1.0);
}
)";

const char* const kSkybox = R"(
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _BottomColor;
void main() {
  vec3 d = normalize(vViewDir);
  fragColor = vec4(SkyGradient(_TopColor.rgb, _HorizonColor.rgb, _BottomColor.rgb, d) + Dither(), 1.0);
}
)";

const char* const kBlit = R"(
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, vUv); }
)";

}  // namespace

ShaderSources BuiltInShaderSources(std::string_view name) {
  if (name == "Racer/Standard") return {nullptr, kStandard};
  if (name == "Racer/Ground") return {kGroundVertex.c_str(), kGround};
  if (name == "Racer/Unlit") return {nullptr, kUnlit};
  if (name == "Racer/Depth") return {nullptr, kDepth};
  if (name == "Racer/Skybox") return {kFullscreenVertex, kSkybox};
  if (name == "Racer/Blit") return {kFullscreenVertex, kBlit};
  return {};
}

}  // namespace racer
