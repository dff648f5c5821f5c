// Shaders and the named values they read: property sheets, blend and cull
// modes, render queues, the shader registry and the global values.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"

namespace racer {

class RenderTexture;
class Shader;
using ShaderPtr = std::shared_ptr<Shader>;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

enum class ShaderPropertyType { Color, Float, Vector, Texture };

struct ShaderValue {
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vec4 value{};             // colour as (r, g, b, a); a float in x
  TexturePtr texture;       // a picture, or a render texture's colour
  RenderTexturePtr target;  // when the texture is a render texture
  Vec2 offset{0, 0}, scale{1, 1};  // texture placement ("_MainTex_ST")
};

// Named values, as materials, property blocks and the globals hold them.
class PropertySheet {
 public:
  void SetColor(std::string_view name, Color c);
  void SetFloat(std::string_view name, float v);
  void SetVector(std::string_view name, Vec4 v);
  void SetTexture(std::string_view name, TexturePtr t);
  void SetTexture(std::string_view name, RenderTexturePtr rt);
  void SetTextureOffset(std::string_view name, Vec2 o);
  void SetTextureScale(std::string_view name, Vec2 s);
  const ShaderValue* Get(std::string_view name) const;  // null when not set
  bool Has(std::string_view name) const { return Get(name) != nullptr; }
  void Clear() { values_.clear(); }
  bool empty() const { return values_.empty(); }
  const std::map<std::string, ShaderValue, std::less<>>& values() const { return values_; }

 private:
  ShaderValue& Slot(std::string_view name, ShaderPropertyType type);
  ShaderValue& TextureSlot(std::string_view name);
  std::map<std::string, ShaderValue, std::less<>> values_;
};

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

// Render queues, as the usual engines number them: opaque first, then
// everything from kTransparentQueue up, sorted back to front.
constexpr int kQueueBackground = 1000;
constexpr int kQueueGeometry = 2000;
constexpr int kTransparentQueue = 2501;
constexpr int kQueueTransparent = 3000;
constexpr int kQueueOverlay = 4000;

// A named way of drawing. The built-in shaders (names "Racer/...", see
// docs/rendering.md) get their GPU programs from the backend; a game shader
// brings its own GLSL bodies, which read material properties as uniforms of
// the same names ("_Color", "_MainTex", "_MainTex_ST").
class Shader {
 public:
  struct Property {
    std::string name;
    ShaderValue defaultValue;
  };
  // One way of drawing with its tags; replacement rendering picks the one
  // whose tag matches the tag of the object's own shader.
  struct SubShader {
    std::map<std::string, std::string> tags;
  };

  std::string name;
  std::vector<Property> properties;
  std::vector<SubShader> subShaders{SubShader{{{"RenderType", "Opaque"}}}};
  int renderQueue = kQueueGeometry;
  BlendMode blend = BlendMode::Opaque;
  bool zWrite = true;
  CullMode cull = CullMode::Back;
  bool isSupported = true;
  std::string vertexSource, fragmentSource;  // game shaders only
  uint32_t version = 1;                       // bump after changing the sources

  const Property* FindProperty(std::string_view n) const;
  // The first subshader's tag ("" when it has none).
  std::string GetTag(const std::string& tag) const;
  // Replacement: the subshader whose `tag` equals `value`; null when none.
  const SubShader* SubShaderFor(const std::string& tag, const std::string& value) const;

  // The registry of shaders by name; built-in ones exist from the start.
  static Shader* Find(std::string_view name);  // null when unknown
  static ShaderPtr FindShared(std::string_view name);
  static ShaderPtr Register(Shader shader);     // replaces one of the same name

  // Values every material sees where it sets none of its own.
  static void SetGlobalColor(std::string_view name, Color c);
  static void SetGlobalFloat(std::string_view name, float v);
  static void SetGlobalVector(std::string_view name, Vec4 v);
  static void SetGlobalTexture(std::string_view name, TexturePtr t);
  static void SetGlobalTexture(std::string_view name, RenderTexturePtr rt);
  static Color GetGlobalColor(std::string_view name);
  static float GetGlobalFloat(std::string_view name);
  static Vec4 GetGlobalVector(std::string_view name);
  static const PropertySheet& globals();
  static uint32_t globalsVersion();  // changes with every change of the globals
};

// Helpers for declaring shader properties with their defaults.
Shader::Property ColorProperty(const char* name, Color c);
Shader::Property FloatProperty(const char* name, float f);
Shader::Property TextureProperty(const char* name);

}  // namespace racer
