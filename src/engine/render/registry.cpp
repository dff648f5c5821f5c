#include "engine/render/registry.h"

#include "engine/engine.h"

namespace racer {

namespace {
// The running engine's registry, kept at hand: the render calls reach it
// many times a frame. It forgets itself when it ends with its engine.
RenderRegistry* g_registry = nullptr;
}  // namespace

RenderRegistry::RenderRegistry(Engine&) { RegisterBuiltInShaders(shaders); }

RenderRegistry::~RenderRegistry() {
  if (g_registry == this) g_registry = nullptr;
}

RenderRegistry& Registry() {
  if (!g_registry) g_registry = &Engine::Get().Facility<RenderRegistry>();
  return *g_registry;
}

}  // namespace racer
