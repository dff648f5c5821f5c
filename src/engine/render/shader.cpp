/*
 * Stores shader values by name in property sheets, and finds and registers shaders by name. Each
 * setter goes through a slot lookup that creates the entry on first use, and readers get null or a
 * default for a name never set. Shaders and global values live in the running engine's registry,
 * so both end with that engine. Global writes share one path that also raises a version number,
 * which lets a caller detect a change without comparing values.
 */
#include "engine/render/shader.h"

#include "engine/render/registry.h"
#include "engine/render/render_texture.h"

namespace racer {

// ---- property sheets ------------------------------------------------------------------

ShaderValue& PropertySheet::Slot(std::string_view name, ShaderPropertyType type) {
  auto it = values_.find(name);
  // An existing entry is retyped but otherwise kept, so a texture's offset and scale survive a
  // later SetTexture.
  if (it == values_.end()) it = values_.emplace(std::string(name), ShaderValue{}).first;
  it->second.type = type;
  return it->second;
}

// Placement without a texture yet: the texture may come later.
ShaderValue& PropertySheet::TextureSlot(std::string_view name) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    ShaderValue v;
    v.type = ShaderPropertyType::Texture;
    it = values_.emplace(std::string(name), std::move(v)).first;
  }
  return it->second;
}

void PropertySheet::SetColor(std::string_view n, Color c) {
  Slot(n, ShaderPropertyType::Color).value = {c.r, c.g, c.b, c.a};
}
void PropertySheet::SetFloat(std::string_view n, float v) { Slot(n, ShaderPropertyType::Float).value = {v, 0, 0, 0}; }
void PropertySheet::SetVector(std::string_view n, Vec4 v) { Slot(n, ShaderPropertyType::Vector).value = v; }
void PropertySheet::SetTexture(std::string_view n, TexturePtr t) {
  ShaderValue& s = Slot(n, ShaderPropertyType::Texture);
  s.texture = std::move(t);
  // Drops any render texture set earlier under this name, so the entry no longer holds it.
  s.target.reset();
}
void PropertySheet::SetTexture(std::string_view n, RenderTexturePtr rt) {
  ShaderValue& s = Slot(n, ShaderPropertyType::Texture);
  // Must read the texture before the move below empties rt. A null rt clears both fields but
  // leaves the entry, so Get still finds it.
  s.texture = rt ? rt->texture() : nullptr;
  s.target = std::move(rt);
}
void PropertySheet::SetTextureOffset(std::string_view n, Vec2 o) {
  TextureSlot(n).offset = o;
}
void PropertySheet::SetTextureScale(std::string_view n, Vec2 s) {
  TextureSlot(n).scale = s;
}
const ShaderValue* PropertySheet::Get(std::string_view n) const {
  auto it = values_.find(n);
  return it == values_.end() ? nullptr : &it->second;
}

// ---- shaders ---------------------------------------------------------------------------

const Shader::Property* Shader::FindProperty(std::string_view n) const {
  for (const Property& p : properties)
    if (p.name == n) return &p;
  return nullptr;
}

std::string Shader::GetTag(const std::string& tag) const {
  // Only the first subshader is asked. A missing tag gives "", which SubShaderFor matches only
  // where a subshader carries that tag with an empty value.
  if (subShaders.empty()) return "";
  auto it = subShaders[0].tags.find(tag);
  return it == subShaders[0].tags.end() ? "" : it->second;
}

const Shader::SubShader* Shader::SubShaderFor(const std::string& tag, const std::string& value) const {
  for (const SubShader& s : subShaders) {
    auto it = s.tags.find(tag);
    if (it != s.tags.end() && it->second == value) return &s;
  }
  return nullptr;
}

Shader* Shader::Find(std::string_view name) { return FindShared(name).get(); }

ShaderPtr Shader::FindShared(std::string_view name) {
  auto& shaders = Registry().shaders;
  auto it = shaders.find(name);
  return it == shaders.end() ? nullptr : it->second;
}

ShaderPtr Shader::Register(Shader shader) {
  auto p = std::make_shared<Shader>(std::move(shader));
  // The name comes from p because shader has been moved from. A shader already registered under it
  // is replaced in the map, while holders of the old pointer keep the old one.
  Registry().shaders[p->name] = p;
  return p;
}

namespace {
PropertySheet& ChangedGlobals() {
  // Counts every write, even one that stores the same value again.
  ++Registry().globalsVersion;
  return Registry().globals;
}
}  // namespace

void Shader::SetGlobalColor(std::string_view n, Color c) { ChangedGlobals().SetColor(n, c); }
void Shader::SetGlobalFloat(std::string_view n, float v) { ChangedGlobals().SetFloat(n, v); }
void Shader::SetGlobalVector(std::string_view n, Vec4 v) { ChangedGlobals().SetVector(n, v); }
void Shader::SetGlobalTexture(std::string_view n, TexturePtr t) { ChangedGlobals().SetTexture(n, std::move(t)); }
void Shader::SetGlobalTexture(std::string_view n, RenderTexturePtr rt) { ChangedGlobals().SetTexture(n, std::move(rt)); }
uint32_t Shader::globalsVersion() { return Registry().globalsVersion; }
Color Shader::GetGlobalColor(std::string_view n) {
  const ShaderValue* v = Registry().globals.Get(n);
  // The stored type is not checked: after SetGlobalFloat(n, 0.5) this returns {0.5, 0, 0, 0}.
  return v ? Color{v->value.x, v->value.y, v->value.z, v->value.w} : Color::Clear();
}
float Shader::GetGlobalFloat(std::string_view n) {
  const ShaderValue* v = Registry().globals.Get(n);
  return v ? v->value.x : 0;
}
Vec4 Shader::GetGlobalVector(std::string_view n) {
  const ShaderValue* v = Registry().globals.Get(n);
  return v ? v->value : Vec4{};
}
const PropertySheet& Shader::globals() { return Registry().globals; }

Shader::Property ColorProperty(const char* n, Color c) {
  ShaderValue v;
  v.type = ShaderPropertyType::Color;
  v.value = {c.r, c.g, c.b, c.a};
  return {n, v};
}
Shader::Property FloatProperty(const char* n, float f) {
  ShaderValue v;
  v.type = ShaderPropertyType::Float;
  v.value = {f, 0, 0, 0};
  return {n, v};
}
Shader::Property TextureProperty(const char* n) {
  ShaderValue v;
  v.type = ShaderPropertyType::Texture;
  return {n, v};
}

}  // namespace racer
