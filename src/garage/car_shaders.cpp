#include "garage/car_shaders.h"

#include "engine/engine.h"
#include "engine/render.h"

namespace racer {

namespace {

// A painted body under a clear coat: diffuse colour, a sun highlight, and
// the environment mirrored more at grazing angles. "_ReflectionColor" is the
// brightness of the reflection (the game's metallic slider writes a grey),
// "_ReflectionStrength" how much of it shows (its gloss slider). The main
// colour's alpha is ignored: the game stores paint with alpha 0.
const char* const kCarPaint = R"(
uniform vec4 _Color;
uniform float _Metallic;
uniform float _Glossiness;
uniform vec4 _ReflectionColor;
uniform float _ReflectionStrength;
void main() {
  vec3 base = _Color.rgb * vColor.rgb;
  vec3 n = FaceNormal(), v = ViewDir();
  float metal = clamp(max(_Metallic, _ReflectionColor.r), 0.0, 1.0);
  float strength = clamp(_ReflectionStrength, 0.0, 1.0);
  float fres = Fresnel(n, v);
  vec3 c = base * (1.0 - 0.45 * metal) * (AmbientLight(n) + DiffuseLight(n, vVertexLight));
  vec3 env = Environment(reflect(-v, n));
  // Flakes: the reflection takes the paint's colour as it gets more metallic.
  vec3 tint = mix(vec3(1.0), base * 1.6 + 0.1, metal);
  c += env * tint * (0.05 + 0.55 * metal) * strength;
  // Clear coat: colourless, strongest at grazing angles.
  c += env * (0.03 + 0.6 * fres) * (0.3 + 0.7 * strength);
  c += uLightColor * Specular(n, v, max(_Glossiness, strength)) * (0.6 + metal);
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
