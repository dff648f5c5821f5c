// Templates: object trees as JSON, which asset packs may replace, so any text
// may arrive. The input is one template; it is built at the top level and
// under the interface canvas, with every class of the game available, and
// the result runs for a few frames. It may name the game's own templates or
// itself ("Fuzz/Input") as nested templates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
  fuzz::Files().Write("Fuzz/Input.json", data, size);
  EngineConfig cfg;
  cfg.assetDir = DefaultAssetDir();
  cfg.language = "en_US.UTF-8";
  cfg.clock = std::make_shared<ManualClock>(DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
  Engine engine(cfg);
  engine.resources().AddSearchRoot(fuzz::Files().dir().string());

  engine.resources().Instantiate("Fuzz/Input");
  if (GameObject* canvas = engine.resources().Instantiate("UI/Canvas"))
    engine.resources().Instantiate("Fuzz/Input", canvas->transform());
  for (int f = 0; f < 3; ++f) engine.Frame(0.05);
  return 0;
}
