// Asset-pack manifests: a pack arrives from outside (a download the host
// hands over), so its manifest.json may hold anything. The input is the
// manifest of a pack holding two known files; the load is asked for and
// polled over frames as the game does. A pack that loads is searched first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "scratch.h"
#include "shell/asset_pack.h"

using namespace racer;

namespace {
// The pack's files; the seed manifests list them with these sizes and hashes.
const char* const kFiles[][2] = {{"a.txt", "snow\n"}, {"UI/Sprites/sprites.json", "{}\n"}};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetStderr(false);
  for (auto& f : kFiles) fuzz::Files().Write(std::string("assets/Packs/winter/") + f[0], f[1]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Files().Write("assets/Packs/winter/manifest.json", data, size);
  EngineConfig cfg;
  cfg.assetDir = (fuzz::Files().dir() / "assets").string();
  cfg.language = "en_US.UTF-8";
  cfg.clock = std::make_shared<ManualClock>(DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
  Engine engine(cfg);

  std::shared_ptr<PackRequest> request = PackCache::Get().Load("winter", 1);
  for (int f = 0; f < 3 && !request->isDone; ++f) {
    engine.Frame(0.02);
    request->Poll();
  }
  if (!request->isDone) std::abort();  // a load always ends, one way or the other
  if (request->pack) {
    if (!request->error.empty()) std::abort();
    std::string text;
    if (!engine.resources().ReadText("a.txt", text) || text != kFiles[0][1]) std::abort();
  } else if (request->error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
