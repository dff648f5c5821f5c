/*
 * Asks the host for pack paths, loads the packs in order and then opens the scene named by
 * sceneName. Start only sends the request; the reply stores the paths and starts the Loading
 * sequence, which waits frame by frame on the pack cache. Each pack also gets its own FillDisplay
 * sequence, which runs beside the load and does not hold it up.
 */
#include "shell/load_from_file_example.h"

#include <sstream>

#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(LoadFromFileExample,
               c.Field("PathArr", &LoadFromFileExample::PathArr);
               c.Field("sceneName", &LoadFromFileExample::sceneName);
               c.Field("LodingImage", &LoadFromFileExample::LodingImage);
               c.Field("fillValues", &LoadFromFileExample::fillValues))

void LoadFromFileExample::Start() {
  Log::Info("加载AB包");
  ClientIdeSystem::Control(ClientIde::ABPath,
                           PathsCallback(IfAlive(this, [](LoadFromFileExample& loader, const std::vector<std::string>& paths) {
                             // An empty reply starts nothing, so the scene is not changed either.
                             if (paths.empty()) return;
                             loader.PathArr = paths;
                             loader.StartSequence(loader.Loading());
                           })));
}

Task LoadFromFileExample::Loading() {
  PackCache& cache = PackCache::Get();
  while (!cache.ready()) co_await NextFrame();
  const int total = static_cast<int>(PathArr.size());
  fillValues.assign(PathArr.size(), 0.0f);
  for (int i = 0; i < total; ++i) {
    const int num = i + 1;
    StartSequence(FillDisplay(num, total));
    const std::string path = PathArr[i];
    // An empty path has had its fill display started but loads no pack.
    if (path.empty()) continue;
    while (!cache.ready()) {
      Log::Info("加载失败");
      co_await NextFrame();
    }
    auto request = cache.Load(path, 1);
    // (A loop rather than WaitUntil: g++ 12 mishandles a capturing lambda
    // temporary inside a co_await expression.)
    while (!request->Poll()) co_await NextFrame();
    if (!request->error.empty()) {
      // For good: the target scene is never loaded.
      Log::Error(request->error);
      co_return;
    }
    packs_.push_back(request->pack);
  }
  Log::Info("AB包加载完成");
  Engine::Get().LoadScene(sceneName);
}

Task LoadFromFileExample::FillDisplay(int num, int max) {
  const float ratio = static_cast<float>(num) / static_cast<float>(max);
  std::ostringstream line;
  line << num << ' ' << max << ' ' << ratio;
  Log::Info(line.str());
  float value = 0;
  // The loop ends on the first step above the ratio: pack 1 of 3 gives 0.333, so the value climbs
  // by 0.05 and stops near 0.35.
  while (value <= ratio) {
    co_await WaitSeconds(0.01);
    value += 0.05f;
    if (LodingImage) LodingImage->SetFillAmount(value);
    if (num - 1 < static_cast<int>(fillValues.size())) fillValues[num - 1] = value;
  }
}

}  // namespace racer
