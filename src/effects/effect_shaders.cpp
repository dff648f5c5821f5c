/*
 * Holds fragment shaders as GLSL text and registers them with the properties, defaults and render
 * state their passes need. RegisterEffectShaders fills one Shader at a time and hands a copy to
 * RegisterIfNew, which skips a name the registry already knows. Callers can therefore run it
 * before each lookup or material creation without replacing a shader in use.
 */
#include "effects/effect_shaders.h"

#include "engine/render.h"

namespace racer {

namespace {

// Grain is centred on 0.5, so it lightens as much as it darkens: at intensity 1 a texel of 1 adds
// 0.15 and a texel of 0 takes 0.15 away. The vignette multiplies last, so it darkens the grain
// too.
const char* const kOldFilm = R"(
uniform sampler2D _MainTex;
uniform sampler2D _GrainTex;
uniform sampler2D _Vignette;
uniform vec4 _GrainOffsetScale;
uniform float _Intensity;
uniform float _Scale;
uniform float _Monochrome;
void main() {
  vec3 c = texture(_MainTex, vUv).rgb;
  if (_Monochrome > 0.5) {
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = vec3(l * 1.08, l * 0.96, l * 0.78);
  }
  float g = texture(_GrainTex, vUv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).r;
  c += (g - 0.5) * 0.3 * _Intensity;
  float v = texture(_Vignette, vUv).r;
  c *= mix(1.0, v, clamp(_Scale, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// The depth texture holds the distance from the near to the far plane as
// 0..1, coarse in red and fine in green; white is the far end.
const char* const kDepthOfField = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _GlobalDepthTexture;
uniform float _BlurSize;
uniform float _FocusRange;
uniform float _FocusDepth;
float SceneDepth(vec2 uv) {
  vec4 d = texture(_GlobalDepthTexture, uv);
  float coarse = floor(d.r * 255.0 - d.g + 0.5);
  return (coarse + d.g) / 255.0;
}
void main() {
  float focus = _FocusDepth >= 0.0 ? _FocusDepth : SceneDepth(vec2(0.5));
  float blur = clamp(abs(SceneDepth(vUv) - focus) / max(_FocusRange, 1e-5), 0.0, 1.0);
  vec2 step = _MainTex_TexelSize.xy * _BlurSize * blur;
  vec3 sum = texture(_MainTex, vUv).rgb;
  for (int i = 0; i < 12; ++i) {
    float a = float(i) * 2.39996;
    float r = sqrt((float(i) + 0.5) / 12.0);
    sum += texture(_MainTex, vUv + vec2(cos(a), sin(a)) * r * step).rgb;
  }
  fragColor = vec4(sum / 13.0, 1.0);
}
)";

// Pixels with alpha under 0.02 are dropped before fog is worked out.
const char* const kSprite = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  if (c.a < 0.02) discard;
  fragColor = vec4(Fog(c.rgb, vWorldPos), c.a);
}
)";

// Takes the shader by value, so the caller can go on reusing its own variable.
void RegisterIfNew(Shader s) {
  if (!Shader::Find(s.name)) Shader::Register(std::move(s));
}

}  // namespace

void RegisterEffectShaders() {
  Shader s;
  s.name = "Effects/OldFilm";
  s.properties = {TextureProperty("_MainTex"), TextureProperty("_GrainTex"), TextureProperty("_Vignette"),
                  FloatProperty("_Intensity", 0.75f), FloatProperty("_Scale", 0.7f), FloatProperty("_Monochrome", 1)};
  s.subShaders = {Shader::SubShader{}};
  s.zWrite = false;
  s.cull = CullMode::Off;
  s.fragmentSource = kOldFilm;
  RegisterIfNew(s);

  // Starting from a default Shader keeps the previous effect's settings from leaking into this
  // one.
  s = {};
  s.name = "Effects/DepthOfField";
  // "_GlobalDepthTexture" is not declared: the global one serves.
  s.properties = {TextureProperty("_MainTex"), FloatProperty("_BlurSize", 6), FloatProperty("_FocusRange", 0.02f),
                  FloatProperty("_FocusDepth", -1)};
  s.subShaders = {Shader::SubShader{}};
  s.zWrite = false;
  s.cull = CullMode::Off;
  // SceneDepth subtracts green before rounding, so red may have been rounded either way: depth
  // 100.75 / 255 stored as red 101 and green 0.75 gives floor(101 - 0.75 + 0.5) = 100, then 100.75
  // again.
  s.fragmentSource = kDepthOfField;
  RegisterIfNew(s);

  s = {};
  s.name = "Effects/Sprite";
  s.properties = {ColorProperty("_Color", Color::White()), TextureProperty("_MainTex")};
  s.subShaders = {Shader::SubShader{{{"RenderType", "Transparent"}}}};
  s.renderQueue = kQueueTransparent;
  s.blend = BlendMode::Alpha;
  // A sprite that wrote depth would hide things drawn later behind its clear parts.
  s.zWrite = false;
  s.cull = CullMode::Off;
  s.fragmentSource = kSprite;
  RegisterIfNew(s);
}

}  // namespace racer
