/*
 * Keeps a shader together with property values that override that shader's defaults. Setters write
 * to the material's own sheet and raise version_, so whoever remembers an older version can tell
 * that something changed. Resolve also falls back to the global values, while GetColor, GetFloat
 * and GetVector stop at the shader's defaults. Named materials live in the shared registry and get
 * there only through Register.
 */
#include "engine/render/material.h"

#include "engine/log.h"
#include "engine/render/registry.h"

namespace racer {

Material::Material(ShaderPtr shader) : shader_(std::move(shader)) {
  // If this lookup finds nothing too, shader_ stays null, which is why the readers below test it
  // before use.
  if (!shader_) shader_ = Shader::FindShared("Racer/Standard");
}

MaterialPtr Material::Create(const std::string& shaderName, const std::string& name) {
  ShaderPtr s = Shader::FindShared(shaderName);
  // The constructor would fall back by itself, but silently; handling it here lets the log name
  // the material and the missing shader.
  if (!s) {
    Log::Error("material " + name + ": no shader \"" + shaderName + "\", drawing with Racer/Standard");
    s = Shader::FindShared("Racer/Standard");
  }
  auto m = std::make_shared<Material>(s);
  m->name = name;
  return m;
}

// The values are copied, so later setters on either material leave the other alone, while the
// shader is shared. The copy starts again at version 1 and is not registered. Cloning a clone adds
// the suffix a second time.
MaterialPtr Material::Clone() const {
  auto m = std::make_shared<Material>(shader_);
  m->name = name + " (Instance)";
  m->props_ = props_;
  m->renderQueue_ = renderQueue_;
  return m;
}

void Material::SetShader(ShaderPtr s) {
  // A null shader is ignored, so a working one is never lost this way. The property values are
  // kept, and carry over to the new shader wherever it uses the same names.
  if (!s) return;
  shader_ = std::move(s);
  ++version_;
}

// The version rises on each call, even when the value is the same as before.
void Material::SetColor(std::string_view n, Color c) { props_.SetColor(n, c), ++version_; }
void Material::SetFloat(std::string_view n, float v) { props_.SetFloat(n, v), ++version_; }
void Material::SetVector(std::string_view n, Vec4 v) { props_.SetVector(n, v), ++version_; }
void Material::SetTexture(std::string_view n, TexturePtr t) { props_.SetTexture(n, std::move(t)), ++version_; }
void Material::SetTexture(std::string_view n, RenderTexturePtr rt) { props_.SetTexture(n, std::move(rt)), ++version_; }
void Material::SetTextureOffset(std::string_view n, Vec2 o) { props_.SetTextureOffset(n, o), ++version_; }
void Material::SetTextureScale(std::string_view n, Vec2 s) { props_.SetTextureScale(n, s), ++version_; }

const ShaderValue* Material::Resolve(std::string_view n) const {
  // The pointer returned is borrowed from the sheet, the shader or the globals, so use it at once
  // and do not store it. It is null when none of them knows the name.
  if (const ShaderValue* v = props_.Get(n)) return v;
  // A property the shader declares is the material's: its default wins over
  // a global of the same name. Globals serve what the shader leaves undeclared.
  if (shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) return &p->defaultValue;
  return Registry().globals.Get(n);
}

Color Material::GetColor(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  if (!v && shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) v = &p->defaultValue;
  return v ? Color{v->value.x, v->value.y, v->value.z, v->value.w} : Color::Clear();
}
float Material::GetFloat(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  if (!v && shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) v = &p->defaultValue;
  return v ? v->value.x : 0;
}
Vec4 Material::GetVector(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  if (!v && shader_)
    if (const Shader::Property* p = shader_->FindProperty(n)) v = &p->defaultValue;
  return v ? v->value : Vec4{};
}
TexturePtr Material::GetTexture(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  return v ? v->texture : nullptr;
}
Vec2 Material::GetTextureOffset(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  return v ? v->offset : Vec2{0, 0};
}
Vec2 Material::GetTextureScale(std::string_view n) const {
  const ShaderValue* v = props_.Get(n);
  return v ? v->scale : Vec2{1, 1};
}
bool Material::HasProperty(std::string_view n) const {
  return props_.Has(n) || (shader_ && shader_->FindProperty(n));
}

// An existing entry of the same name is replaced, but renderers that already hold the old material
// keep it.
void Material::Register(const std::string& name, MaterialPtr m) { Registry().materials[name] = std::move(m); }
MaterialPtr Material::Find(const std::string& name) {
  auto it = Registry().materials.find(name);
  return it == Registry().materials.end() ? nullptr : it->second;
}

}  // namespace racer
