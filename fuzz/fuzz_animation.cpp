// Animator controller files, which asset packs may replace, so any text may
// arrive. The input is one controller file, loaded as "Animation/Fuzz" onto
// a small object tree; every state is played from a few normalised times,
// every parameter flipped, and the animator advanced by odd steps.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "scratch.h"

using namespace racer;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Files().Write("Animation/Fuzz.json", data, size);
  EngineConfig cfg;
  cfg.assetDir = DefaultAssetDir();
  cfg.clock = std::make_shared<ManualClock>(DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
  Engine engine(cfg);
  engine.resources().AddSearchRoot(fuzz::Files().dir().string());

  GameObject* root = engine.CreateObject("Car");
  GameObject* door = engine.CreateObject("Door", false, root->transform());
  engine.CreateObject("Hinge", false, door->transform());
  engine.CreateObject("Panel", false, root->transform());
  Animator* a = root->AddComponent<Animator>();
  a->runtimeAnimatorController = AnimatorController::Load("Animation/Fuzz");
  if (!a->runtimeAnimatorController) return 0;
  const AnimatorController ctl = *a->runtimeAnimatorController;
  const float steps[] = {0, 0.016f, 0.5f, 3, -1, 1e30f};
  for (const AnimatorState& s : ctl.states)
    for (float t : {0.0f, 0.5f, 1.0f, 7.5f, -std::numeric_limits<float>::infinity()}) {
      a->Play(s.name, 0, t);
      a->Update(steps[static_cast<size_t>(t >= 0 ? t * 2 : 0) % 6]);
    }
  for (const auto& [name, value] : ctl.parameters) {
    a->SetBool(name, !value);
    for (float dt : steps) a->Update(dt);
  }
  a->CrossFade(ctl.states.back().name, 0.3f);
  for (int f = 0; f < 3; ++f) engine.Frame(0.05);
  return 0;
}
