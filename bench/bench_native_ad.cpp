// Reading native-ad records: an ordinary one, and hostile ones with many
// unknown keys (up to what a 1 MiB host message holds).
#include <benchmark/benchmark.h>

#include <string>

#include "bridge/native_ad_data.h"

namespace racer {
namespace {

std::string Record(int extraKeys) {
  std::string s = R"({"code":200,"config":{"isTest":true,"closeBtnWidth":40,"closeBtnHeight":40},)";
  s += R"("adList":[{"adId":"a1","title":"Title","source":"Src","clickBtnTxt":"Go","creativeType":2,)";
  s += R"("imgUrlList":["http://127.0.0.1/p.png"])";
  for (int i = 0; i < extraKeys; ++i) s += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
  s += "}]}";
  return s;
}

void BM_NativeAdRecord(benchmark::State& state) {
  std::string text = Record(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto d = ParseZantNaviteAdData(text);
    benchmark::DoNotOptimize(d);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NativeAdRecord)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace racer

BENCHMARK_MAIN();
