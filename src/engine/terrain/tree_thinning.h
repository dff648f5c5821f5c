// Which of a terrain's trees stand at a tree density below 1 (the lower
// quality levels): per prototype and per chunk of kTerrainChunkCells x
// kTerrainChunkCells height cells, the first share of the chunk's trees in
// a fixed shuffled order, so that thinning never makes trees flicker. The
// drawing and the trees' colliders both keep this set, so no tree is seen
// without stopping a car, and none stops a car unseen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace racer {

class TerrainData;

inline constexpr int kTerrainChunkCells = 32;

// Chunks along a side of the terrain.
int TerrainChunksPerSide(const TerrainData& data);
// The chunk (cz * chunks + cx) a normalised position falls in.
int TerrainChunkOf(const TerrainData& data, float nx, float nz);
// Tree `index`'s place in its chunk's thinning order (lower stays longer).
uint32_t TreeThinningOrder(size_t index);
// One flag per tree instance: whether it stands at `density` (0..1).
std::vector<bool> TreesStanding(const TerrainData& data, float density);

}  // namespace racer
