// The owner of a terrain's shape: derives a numeric seed from the text
// seed, configures a Heightmapbuilder from the terrain and its own settings
// and starts it. In editor mode it waits for the job and applies the heights
// at once; otherwise the job runs on while the game goes on, and this
// component polls it once per frame and applies the heights when it is done
// (applyWhenDone).
//
// The enabled generator made last is `current`: its water plane gives the
// water level. Destroying the component (or leaving its scene) aborts a
// build still running and waits for its worker.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/gameobject.h"
#include "engine/object.h"
#include "engine/terrain/terrain.h"
#include "terrain/heightmap_builder.h"

namespace racer {

class TerrainGeneration : public Component {
  RACER_CLASS(TerrainGeneration, Component)
  ~TerrainGeneration() override;

  bool SurroundedByMountains = false;
  std::optional<std::string> TerrainSeed;  // UTF-8; its UTF-16 code units make the seed
  Ref<GameObject> waterplane;
  float SetMountainFreq = 1;
  float BumpMultiplier = 1;
  float HeightMultiplier = 1;
  float Roughness = 1;
  float BumbRoughness = 1;
  bool editor = false;
  Ref<Terrain> terrain;
  std::unique_ptr<Heightmapbuilder> terrainbuilder;
  // Poll the running builder each frame and write its grid into the terrain
  // once it has finished.
  bool applyWhenDone = true;
  // Called on the main thread after the heights were applied.
  std::function<void()> onHeightsApplied;

  void makeHeightmap();
  int32_t Seed() const { return _seed; }
  // The world height of current's water plane. Throws GameError when there
  // is no current generator or it has no water plane.
  static float Waterlevel();
  // A random dry, low spot: x, z in the terrain, height above the water
  // level and below half the terrain's height. Gives up after
  // kLandSearchLimit draws with a GameError.
  Vec3 RandomPositionOnLand() const;
  static constexpr int kLandSearchLimit = 100000;

  static TerrainGeneration* current();
  static void SetCurrent(TerrainGeneration* g);
  // The UTF-16 seed sum added to `seed` (32-bit wrap-around).
  static int32_t AddSeed(int32_t seed, const std::string& utf8);
  // Whether the last build's heights have been written into the terrain.
  bool heightsApplied() const { return applied_; }

  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void ApplyHeights();
  int32_t _seed = 0;
  bool applied_ = false;
};

}  // namespace racer
