// What the render model keeps between calls: named meshes, materials and
// shaders, the global shader values, the pool of temporary render textures,
// the renderers, cameras and lights that exist, and the state of the render under
// way. The engine owns it (a facility), so it ends with the engine and each
// engine starts from the built-in shaders alone. Internal to the render
// files; the game reaches it through the static calls (Mesh::Find,
// Shader::Register, Renderer::All, ...), which use the running engine's.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace racer {

class Camera;
class Engine;
class Light;
class Renderer;

class RenderRegistry {
 public:
  explicit RenderRegistry(Engine& engine);
  ~RenderRegistry();
  RenderRegistry(const RenderRegistry&) = delete;
  RenderRegistry& operator=(const RenderRegistry&) = delete;

  std::map<std::string, MeshPtr, std::less<>> meshes;
  std::map<std::string, MaterialPtr, std::less<>> materials;
  std::map<std::string, ShaderPtr, std::less<>> shaders;  // the built-in ones from the start
  PropertySheet globals;
  uint32_t globalsVersion = 1;  // bumped by every change of the globals
  struct Pooled {
    RenderTexturePtr rt;
    bool inUse = false;
  };
  std::vector<Pooled> pool;
  std::vector<Renderer*> renderers;  // creation order
  uint64_t rendererRemovals = 0;     // renderers destroyed so far
  std::vector<Camera*> cameras;      // creation order
  std::vector<Light*> lights;        // creation order

  Graphics::Stats stats;
  Camera* current = nullptr;  // rendering now
  int renderDepth = 0;        // renders nested in hooks
};

// The registry of the running engine (Engine::Get()), made on first use.
RenderRegistry& Registry();

// Adds the engine's own shaders ("Racer/Standard", ...) to `shaders`.
void RegisterBuiltInShaders(std::map<std::string, ShaderPtr, std::less<>>& shaders);

}  // namespace racer
