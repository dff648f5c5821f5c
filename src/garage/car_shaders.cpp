#include "garage/car_shaders.h"

#include "engine/engine.h"
#include "engine/render.h"

namespace racer {

namespace {

// A painted body under a clear coat. "_ReflectionColor" is how metallic the
// paint is (the game's metallic slider writes a grey), "_ReflectionStrength"
// how glossy (its gloss slider); "_Metallic" is a floor for parts that are
// always metal (rims). The two must read apart on the studio floor:
//   matte: all diffuse, a soft sheen at grazing angles, no highlight;
//   metallic: the colour moves from the diffuse into a tinted mirror of the
//   studio (bright band and ceiling lights on the sides and roof, the dark
//   floor below), with flakes that glint under the lights;
//   gloss: how sharp that mirror and the clear coat's highlight are — a
//   low gloss blurs them into the studio's average light.
// "_StudioLights" (a global, 1 in the showroom) puts the studio's tall
// softboxes into that mirror and dims the rest of it, so that on the flat
// faces of our cars a reflection reads as a reflection: bright panels with
// sharp edges sliding over the paint as the camera goes round.
// The main colour's alpha is ignored: the game stores paint with alpha 0.
const char* const kCarPaint = R"(
uniform vec4 _Color;
uniform float _Metallic;
uniform float _Glossiness;
uniform vec4 _ReflectionColor;
uniform float _ReflectionStrength;
uniform float _StudioLights;
// Six tall panels round the car, 16 degrees wide, from the floor to the
// ceiling, centred on the headings 15 + 60k degrees, where the sine of six
// times the heading is 1: worked out from the heading's sine and cosine, as
// an arctangent is dear on a software rasteriser (0.637 and 0.729 are that
// sine 8.4 and 7.2 degrees off a centre).
float Softboxes(vec3 r) {
  vec2 h = r.xz * inversesqrt(max(dot(r.xz, r.xz), 1e-8));
  float s3 = h.y * (3.0 - 4.0 * h.y * h.y), c3 = h.x * (4.0 * h.x * h.x - 3.0);
  float across = smoothstep(0.637, 0.729, 2.0 * s3 * c3);
  float up = smoothstep(-0.12, -0.04, r.y) * (1.0 - smoothstep(0.55, 0.7, r.y));
  return across * up;
}
void main() {
  vec3 base = _Color.rgb * vColor.rgb;
  vec3 n = FaceNormal(), v = ViewDir();
  float metal = clamp(max(_Metallic, _ReflectionColor.r), 0.0, 1.0);
  float gloss = clamp(_ReflectionStrength, 0.0, 1.0);
  float fres = Fresnel(n, v);
  vec3 r = reflect(-v, n);
  // A rough surface mirrors the studio's average light in that direction.
  vec3 blurred = mix(uSkyBottom, mix(uSkyHorizon, uSkyTop, 0.5), smoothstep(-0.6, 0.6, r.y)) * 0.7 + uAmbient * 0.3;
  vec3 sharp = Environment(r);
  float studio = clamp(_StudioLights, 0.0, 1.0);
  sharp = mix(sharp, sharp * 0.4 + vec3(1.5) * Softboxes(r), studio);
  vec3 env = mix(blurred, sharp, gloss * gloss);
  vec3 light = AmbientLight(n) + DiffuseLight(n, vVertexLight);
  vec3 c = base * (1.0 - 0.7 * metal) * light;
  // Metal mirrors in its own colour, kept bright even for dark paint.
  float peak = max(max(base.r, base.g), max(base.b, 0.05));
  vec3 tint = mix(vec3(0.9), base / peak * (0.35 + 0.65 * peak), 0.85);
  c += env * tint * metal * (0.55 + 0.45 * gloss);
  // Flakes: tiny facets in the paint catch the lights, more the more metallic.
  // A hash of the cell without a sine (dear on a software rasteriser).
  vec3 cell = fract(floor(vWorldPos * 60.0) * 0.1031);
  cell += dot(cell, cell.yzx + 33.33);
  float flake = fract((cell.x + cell.y) * cell.z);
  c += uLightColor * tint * metal * smoothstep(0.97, 1.0, flake) * 0.12 * (0.4 + 0.6 * max(dot(n, uLightDir), 0.0));
  // Clear coat: colourless, mostly at grazing angles, only on gloss.
  c += env * (0.04 + 0.55 * fres) * gloss;
  c += blurred * 0.06 * fres * (1.0 - gloss);
  c += uLightColor * Specular(n, v, gloss * clamp(_Glossiness / 0.85, 0.0, 1.0)) * (0.8 + metal);
  fragColor = vec4(Fog(c, vWorldPos), 1.0);
}
)";

// Tinted, see-through, more mirror than window at grazing angles.
const char* const kGlass = R"(
uniform vec4 _Color;
uniform float _ReflectionStrength;
void main() {
  vec3 n = FaceNormal(), v = ViewDir();
  float fres = Fresnel(n, v);
  float strength = clamp(_ReflectionStrength, 0.0, 1.0);
  vec3 env = Environment(reflect(-v, n));
  vec3 c = _Color.rgb * (AmbientLight(n) + DiffuseLight(n, vVertexLight)) * 0.6;
  float mirror = (0.12 + 0.75 * fres) * strength;
  c = c + env * mirror;
  c += uLightColor * Specular(n, v, 0.95) * 1.5;
  float alpha = clamp(_Color.a + mirror * 0.6, 0.0, 1.0);
  fragColor = vec4(Fog(c, vWorldPos), alpha);
}
)";

// Light that adds to what is behind it. Vertex alpha fades a glow towards
// its edges, so the same material lights a tube and its halo on the floor.
const char* const kNeon = R"(
uniform vec4 _Color;
uniform float _Intensity;
void main() {
  float glow = vColor.a * vColor.a;
  vec3 c = _Color.rgb * vColor.rgb * _Intensity * glow;
  fragColor = vec4(c, 1.0);
}
)";

// A mirror's glass: the reflection its CarMirror renders into "_Ref", read
// at the fragment's place on the screen (the reflection camera shares the
// viewing camera's projection), a little darker and tinted as real mirror
// glass is. Until the first reflection "_Ref" is white.
const char* const kMirror = R"(
uniform sampler2D _Ref;
uniform vec4 _Color;
void main() {
  vec4 clip = uViewProj * vec4(vWorldPos, 1.0);
  vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
  vec3 c = texture(_Ref, uv).rgb * _Color.rgb;
  c += uLightColor * Specular(FaceNormal(), ViewDir(), 0.98) * 0.5;
  fragColor = vec4(c, 1.0);
}
)";

void RegisterIfNew(Shader s) {
  if (!Shader::Find(s.name)) Shader::Register(std::move(s));
}

}  // namespace

void RegisterCarShaders(Engine&) {
  const Shader::SubShader opaque{{{"RenderType", "Opaque"}}};
  const Shader::SubShader transparent{{{"RenderType", "Transparent"}}};
  Shader s;

  s = {};
  s.name = "Racer/CarPaint";
  s.properties = {ColorProperty("_Color", Color(0.8f, 0.1f, 0.1f, 1)), FloatProperty("_Metallic", 0.4f),
                  FloatProperty("_Glossiness", 0.85f), ColorProperty("_ReflectionColor", Color(0.2f, 0.2f, 0.2f, 1)),
                  FloatProperty("_ReflectionStrength", 0.5f)};
  s.subShaders = {opaque};
  s.fragmentSource = kCarPaint;
  RegisterIfNew(s);

  s = {};
  s.name = "Racer/Glass";
  s.properties = {ColorProperty("_Color", Color(0.12f, 0.16f, 0.2f, 0.6f)), FloatProperty("_ReflectionStrength", 0.8f)};
  s.subShaders = {transparent};
  s.renderQueue = kQueueTransparent;
  s.blend = BlendMode::Alpha;
  s.zWrite = false;
  s.fragmentSource = kGlass;
  RegisterIfNew(s);

  s = {};
  s.name = "Racer/Mirror";
  s.properties = {TextureProperty("_Ref"), ColorProperty("_Color", Color(0.86f, 0.9f, 0.94f, 1))};
  s.subShaders = {opaque};
  s.fragmentSource = kMirror;
  RegisterIfNew(s);

  s = {};
  s.name = "Racer/Neon";
  s.properties = {ColorProperty("_Color", Color(0, 0.9f, 1, 1)), FloatProperty("_Intensity", 2)};
  s.subShaders = {transparent};
  s.renderQueue = kQueueTransparent + 10;
  s.blend = BlendMode::Additive;
  s.zWrite = false;
  s.cull = CullMode::Off;
  s.fragmentSource = kNeon;
  RegisterIfNew(s);
}

}  // namespace racer
