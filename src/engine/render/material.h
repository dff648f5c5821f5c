// Materials: a shader with values of its own, shared between renderers.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/shader.h"

namespace racer {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

// Shared between renderers: a colour change shows on every object drawn with
// the material. Renderer::material() makes a renderer its own copy.
class Material {
 public:
  explicit Material(ShaderPtr shader);
  // With the shader of that name; "Racer/Standard" when it is unknown (logged).
  static MaterialPtr Create(const std::string& shaderName, const std::string& name = "");
  MaterialPtr Clone() const;

  std::string name;
  const ShaderPtr& shader() const { return shader_; }
  void SetShader(ShaderPtr s);

  // The main colour is "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  void SetColor(std::string_view name, Color c);
  void SetFloat(std::string_view name, float v);
  void SetVector(std::string_view name, Vec4 v);
  void SetTexture(std::string_view name, TexturePtr t);
  void SetTexture(std::string_view name, RenderTexturePtr rt);
  void SetTextureOffset(std::string_view name, Vec2 o);
  void SetTextureScale(std::string_view name, Vec2 s);
  // Own value, else the shader's default, else black / 0 / null.
  Color GetColor(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  Vec4 GetVector(std::string_view name) const;
  TexturePtr GetTexture(std::string_view name) const;
  Vec2 GetTextureOffset(std::string_view name) const;
  Vec2 GetTextureScale(std::string_view name) const;
  // Declared by its shader, or set on this material.
  bool HasProperty(std::string_view name) const;
  TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

  // -1: the shader's queue.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_ ? shader_->renderQueue : kQueueGeometry; }
  void SetRenderQueue(int q) { renderQueue_ = q; }
  bool transparent() const { return renderQueue() >= kTransparentQueue; }

  // The value a draw uses: own, else global, else the shader's default.
  const ShaderValue* Resolve(std::string_view name) const;
  const PropertySheet& properties() const { return props_; }
  uint32_t version() const { return version_; }

  // Named materials for scene data ("materials": ["Car/Body"]).
  static void Register(const std::string& name, MaterialPtr m);
  static MaterialPtr Find(const std::string& name);  // null when unknown

 private:
  ShaderPtr shader_;
  PropertySheet props_;
  int renderQueue_ = -1;
  uint32_t version_ = 1;
};

// Per-renderer values laid over its materials without changing them.
using MaterialPropertyBlock = PropertySheet;

}  // namespace racer
