/*
 * Picks which trees remain when only a share of them is wanted. Trees are grouped by prototype and
 * terrain chunk, ordered inside each group by a hash of their index, and the front of each group
 * is kept. Since the order depends on neither density nor time, a higher density only adds trees
 * to the set of a lower one.
 */
#include "engine/terrain/tree_thinning.h"

#include <algorithm>
#include <cmath>

#include "engine/terrain/terrain_data.h"

namespace racer {

namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace

int TerrainChunksPerSide(const TerrainData& data) {
  // Division rounded up: 33 samples are 32 cells and one chunk, 34 samples are 33 cells and two.
  return std::max(1, (data.heightmapResolution() - 1 + kTerrainChunkCells - 1) / kTerrainChunkCells);
}

int TerrainChunkOf(const TerrainData& data, float nx, float nz) {
  const int chunks = TerrainChunksPerSide(data);
  nx = std::clamp(nx, 0.0f, 1.0f);
  nz = std::clamp(nz, 0.0f, 1.0f);
  // At nx = 1 the product equals chunks, one past the last, hence the min.
  const int cx = std::min(chunks - 1, static_cast<int>(nx * chunks)), cz = std::min(chunks - 1, static_cast<int>(nz * chunks));
  return cz * chunks + cx;
}

uint32_t TreeThinningOrder(size_t index) { return Hash(static_cast<uint32_t>(index) * 2654435761u + 17); }

std::vector<bool> TreesStanding(const TerrainData& data, float density) {
  const auto& trees = data.treeInstances;
  std::vector<bool> standing(trees.size(), density >= 1);
  if (density >= 1 || trees.empty()) return standing;
  // Written as a negation so that NaN also ends here.
  if (!(density > 0)) return std::vector<bool>(trees.size(), false);
  struct Entry {
    int prototype, chunk;
    uint32_t order;
    size_t index;
  };
  std::vector<Entry> entries;
  entries.reserve(trees.size());
  for (size_t i = 0; i < trees.size(); ++i)
    entries.push_back({trees[i].prototypeIndex, TerrainChunkOf(data, trees[i].position.x, trees[i].position.z),
                       TreeThinningOrder(i), i});
  // The index breaks ties, so the result never hangs on how the sort treats equals.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.prototype != b.prototype) return a.prototype < b.prototype;
    if (a.chunk != b.chunk) return a.chunk < b.chunk;
    return a.order != b.order ? a.order < b.order : a.index < b.index;
  });
  // Each pass takes one run of equal prototype and chunk: 7 trees at density 0.5 keep ceil(3.5) =
  // 4.
  for (size_t first = 0; first < entries.size();) {
    size_t last = first;
    while (last < entries.size() && entries[last].prototype == entries[first].prototype &&
           entries[last].chunk == entries[first].chunk)
      ++last;
    // At least one tree of a group stays, as drawn.
    const size_t keep = std::max<size_t>(1, static_cast<size_t>(std::ceil((last - first) * density)));
    for (size_t k = first; k < last && k < first + keep; ++k) standing[entries[k].index] = true;
    first = last;
  }
  return standing;
}

}  // namespace racer
