// Trees and grass for the active terrain: trees where a noise density,
// the slope and the water level allow them ("BigTree" and "Tree"), grass
// ("Grass", "Grass2") over the whole detail grid.
#pragma once
#include <cstdint>

#include "engine/gameobject.h"
#include "engine/object.h"

namespace racer {

class TerrainData;

class TerrainFoliage : public Component {
  RACER_CLASS(TerrainFoliage, Component)
  // Shared by every instance.
  static float waterLevel;     // trees only above this height (metres)
  static float maxSteepness;   // degrees; 0: unset, 70 when trees are made
  static int32_t grassDensity; // 0: unset, 5 when grass is made

  static void GenerateFoliage() { GenerateTrees(); }
  static void GenerateTrees();
  static void ClearTrees();
  static void GenerateGrass();
  static void ClearGrass();
  // The same on a given terrain's data.
  static void GenerateTrees(TerrainData& data);
  static void GenerateGrass(TerrainData& data);
};

}  // namespace racer
