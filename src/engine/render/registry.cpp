#include "engine/render/registry.h"

#include <memory>

#include "engine/engine.h"
#include "engine/render/settings.h"

namespace racer {

RenderRegistry::RenderRegistry() { RegisterBuiltInShaders(shaders); }

namespace {

std::unique_ptr<RenderRegistry>& Current() {
  static std::unique_ptr<RenderRegistry> r;
  return r;
}

void ResetRenderState() {
  Current().reset();
  RenderSettings::Reset();
  QualitySettings::Reset();
  Graphics::invertCulling = false;
}

const bool g_hooked = (Engine::AtEngineEnd(ResetRenderState), true);

}  // namespace

RenderRegistry& Registry() {
  auto& r = Current();
  if (!r) r = std::make_unique<RenderRegistry>();
  return *r;
}

}  // namespace racer
