/*
 * Turns a text seed into a number, hands it with the terrain's measurements to a background
 * builder, and copies the finished grid into the terrain. makeHeightmap starts the build; Update
 * polls it each frame, or editor mode waits on the spot, and both end in ApplyHeights. The
 * applied_ flag makes each build get written by polling just once. A file-wide pointer to the
 * current generator serves the static water level query, which RandomPositionOnLand also relies
 * on.
 */
#include "terrain_generation.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

namespace {
TerrainGeneration* g_current = nullptr;

// UTF-8 to UTF-16 code units; a malformed byte counts as U+FFFD.
std::u16string ToUtf16(const std::string& s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    // The lead byte's top bits give the sequence length; 0 marks a byte that can't start one, such
    // as a stray continuation byte.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
    } else {
      cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 2) ok = false;
        // Each continuation byte adds six bits: E5 9C B0 goes 0x5, 0x15C, 0x5730.
        cp = (cp << 6) | (c & 0x3F);
      }
      if (!ok || cp > 0x10FFFF) cp = 0xFFFD;
      // After a bad continuation byte only the lead byte is skipped, so the following bytes are
      // read afresh.
      i += ok ? len : 1;
    }
    if (cp >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: 0x1F600 leaves 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}
}  // namespace

RACER_REGISTER(TerrainGeneration, c.Field("SurroundedByMountains", &TerrainGeneration::SurroundedByMountains);
               c.Field("waterplane", &TerrainGeneration::waterplane);
               c.Field("SetMountainFreq", &TerrainGeneration::SetMountainFreq);
               c.Field("BumpMultiplier", &TerrainGeneration::BumpMultiplier);
               c.Field("HeightMultiplier", &TerrainGeneration::HeightMultiplier);
               c.Field("Roughness", &TerrainGeneration::Roughness);
               c.Field("BumbRoughness", &TerrainGeneration::BumbRoughness);
               c.Field("editor", &TerrainGeneration::editor);
               c.Field("terrain", &TerrainGeneration::terrain);
               c.Field("applyWhenDone", &TerrainGeneration::applyWhenDone))

TerrainGeneration::~TerrainGeneration() {
  if (g_current == this) g_current = nullptr;
}

int32_t TerrainGeneration::AddSeed(int32_t seed, const std::string& utf8) {
  // Unsigned, because overflow must wrap; signed overflow would be undefined.
  auto sum = static_cast<uint32_t>(seed);
  std::u16string units = ToUtf16(utf8);
  // Weighting by position makes order count: "ab" adds 97 + 2 * 98 = 293, "ba" adds 292.
  for (size_t i = 0; i < units.size(); ++i) sum += static_cast<uint32_t>(i + 1) * units[i];
  return static_cast<int32_t>(sum);
}

void TerrainGeneration::makeHeightmap() {
  if (!TerrainSeed) {
    Log::Error("TerrainGeneration.makeHeightmap: 没有地形种子 (TerrainSeed missing)");
    return;
  }
  Terrain* t = terrain.get();
  if (!t) {
    Log::Error("TerrainGeneration.makeHeightmap: 没有地形 (terrain missing)");
    return;
  }
  // Adds to the seed already held, so a second call with the same text builds from a different
  // seed. The checks above return before this, leaving the seed unchanged.
  _seed = AddSeed(_seed, *TerrainSeed);

  const TerrainData& data = *t->terrainData;
  int n = data.heightmapResolution();
  // The old builder (if any) is aborted and joined here.
  terrainbuilder.reset();
  // Every input is set before Start, since the worker may read them from then on.
  auto builder = std::make_unique<Heightmapbuilder>();
  builder->Heightmap = HeightGrid(n, n);
  builder->TerrainSize = data.size;
  builder->TerrainSeed = _seed;
  Vec3 scale = data.heightmapScale();
  builder->HeightmapScale = {scale.x, scale.z};
  builder->EdgeDir = SurroundedByMountains ? -1.0f : 1.0f;
  builder->Freq_mountain = SetMountainFreq;
  builder->HeightMultiplier = HeightMultiplier;
  builder->Roughness = Roughness;
  builder->BumpMultiplier = BumpMultiplier;
  builder->BumpRoughness = BumbRoughness;
  terrainbuilder = std::move(builder);
  applied_ = false;
  terrainbuilder->Start();

  if (editor) {
    // Blocks the caller, spinning without a pause until the worker is done.
    while (!terrainbuilder->Update()) {
    }
    ApplyHeights();
    editor = false;
  }
}

void TerrainGeneration::ApplyHeights() {
  Terrain* t = terrain.get();
  if (!t || !terrainbuilder) return;
  const HeightGrid& g = terrainbuilder->Heightmap;
  t->terrainData->SetHeights(0, 0, g.columns, g.rows, g.values);
  // Set before the callback, so a callback that starts another build doesn't have its cleared flag
  // overwritten.
  applied_ = true;
  if (onHeightsApplied) onHeightsApplied();
}

void TerrainGeneration::Update() {
  // A finished job answers true on every poll; without the applied_ test the heights would be
  // rewritten each frame.
  if (!applyWhenDone || applied_ || !terrainbuilder) return;
  if (terrainbuilder->Update()) {
    ApplyHeights();
    Log::Info("TerrainGeneration: 地形高度已应用 (heights applied)");
  }
}

TerrainGeneration* TerrainGeneration::current() { return g_current; }
void TerrainGeneration::SetCurrent(TerrainGeneration* g) { g_current = g; }

void TerrainGeneration::OnEnable() { g_current = this; }

void TerrainGeneration::OnDestroy() {
  if (g_current == this) g_current = nullptr;
  terrainbuilder.reset();
}

float TerrainGeneration::Waterlevel() {
  TerrainGeneration* g = g_current;
  if (!g) throw GameError("TerrainGeneration.Waterlevel: 没有当前地形生成器 (no current generator)");
  GameObject* water = g->waterplane.get();
  if (!water) throw GameError("TerrainGeneration.Waterlevel: 没有水面 (waterplane missing)");
  return water->transform()->position().y;
}

Vec3 TerrainGeneration::RandomPositionOnLand() const {
  Terrain* t = terrain.get();
  if (!t) throw GameError("TerrainGeneration.RandomPositionOnLand: 没有地形 (terrain missing)");
  // Comes from the current generator, which need not be this one.
  float water = Waterlevel();
  Vec3 size = t->terrainData->size;
  Random& random = Engine::Get().random();
  for (int attempt = 0; attempt < kLandSearchLimit; ++attempt) {
    float x = random.Range(0.0f, size.x);
    float z = random.Range(0.0f, size.z);
    float h = t->SampleHeight({x, 0, z});
    // With water at 50 and a terrain 600 high, heights between 50 and 300 pass. The returned y is
    // 0, not the ground height.
    if (h > water && h < size.y * 0.5f) return {x, 0, z};
  }
  throw GameError("TerrainGeneration.RandomPositionOnLand: 找不到陆地 (no dry low land after " +
                  std::to_string(kLandSearchLimit) + " draws)");
}

}  // namespace racer
