// The built-in shaders' interfaces; their GPU programs live with the window
// (backends/render3d_shaders.cpp).
#include <map>
#include <memory>
#include <string>

#include "engine/render/registry.h"
#include "engine/render/shader.h"

namespace racer {

// Fills the caller's map with one entry per built-in shader, keyed by name. A single scratch
// Shader is reset, filled in and handed to add for each entry.
void RegisterBuiltInShaders(std::map<std::string, ShaderPtr, std::less<>>& shaders) {
  // Takes the shader by value, so the move below empties only this copy and the caller's s stays
  // usable.
  auto add = [&](Shader s) {
    auto p = std::make_shared<Shader>(std::move(s));
    // Replaces an entry already registered under the same name.
    shaders[p->name] = p;
  };
  const Shader::SubShader opaque{{{"RenderType", "Opaque"}}};
  Shader s;

  // Resetting before each shader stops settings leaking from the previous one; without it, the
  // zWrite and cull changes made for the sky would carry over into the depth shader.
  s = {};
  s.name = "Racer/Standard";
  s.properties = {ColorProperty("_Color", Color::White()), TextureProperty("_MainTex"), FloatProperty("_Glossiness", 0.5f),
                  FloatProperty("_Metallic", 0), ColorProperty("_EmissionColor", Color::Black())};
  s.subShaders = {opaque};
  add(s);

  s = {};
  s.name = "Racer/Ground";
  s.properties = {ColorProperty("_Color", Color(0.5f, 0.5f, 0.5f, 1)), TextureProperty("_MainTex"),
                  ColorProperty("_GridColor", Color(1, 1, 1, 0.15f)), FloatProperty("_GridSize", 1),
                  FloatProperty("_GridWidth", 0), FloatProperty("_Glossiness", 0.2f), FloatProperty("_FadeStart", 25),
                  FloatProperty("_FadeEnd", 80)};
  s.subShaders = {opaque};
  add(s);

  s = {};
  s.name = "Racer/Unlit";
  s.properties = {ColorProperty("_Color", Color::White()), TextureProperty("_MainTex")};
  s.subShaders = {opaque};
  add(s);

  s = {};
  s.name = "Racer/Skybox";
  s.properties = {ColorProperty("_TopColor", Color(0.32f, 0.5f, 0.78f, 1)),
                  ColorProperty("_HorizonColor", Color(0.75f, 0.82f, 0.9f, 1)),
                  ColorProperty("_BottomColor", Color(0.35f, 0.33f, 0.3f, 1))};
  s.subShaders = {Shader::SubShader{{{"RenderType", "Background"}}}};
  s.renderQueue = kQueueBackground;
  // With depth writes off, the sky leaves the depth buffer untouched, so geometry drawn after it
  // is not rejected against it.
  s.zWrite = false;
  s.cull = CullMode::Off;
  add(s);

  // Writes the distance from the camera, 0 at the near plane and 1 at the
  // far one, packed in red and green; white is "nothing here".
  s = {};
  s.name = "Racer/Depth";
  // Two sub-shaders cover two RenderType tags; the Background tag used by the sky has no
  // counterpart here.
  s.subShaders = {opaque, Shader::SubShader{{{"RenderType", "TransparentCutout"}}}};
  add(s);

  s = {};
  s.name = "Racer/Blit";
  s.properties = {TextureProperty("_MainTex")};
  // One sub-shader without tags: the list is not empty, but there is no RenderType to match.
  s.subShaders = {Shader::SubShader{}};
  s.zWrite = false;
  s.cull = CullMode::Off;
  add(s);
}

}  // namespace racer
