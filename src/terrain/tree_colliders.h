// Trunks that stop cars: the terrain's trees get capsule colliders, but only
// around a target (the player's car). The terrain is cut into square cells;
// the cells within `reach` cells of the target's each hold one static
// object whose one collider has a capsule per standing tree
// (CapsuleGroupCollider), made when the target comes near and destroyed when
// it has left. A forest of a hundred thousand trees so costs nine Bullet
// objects near the car, never one per tree.
//
// Only the trees that stand at the current quality level's tree density
// (engine/terrain/tree_thinning.h) get a trunk: the ones drawn. Trees,
// heights or density changed: every cell is made again.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/gameobject.h"
#include "engine/object.h"

namespace racer {

class Terrain;

class TreeColliders : public Component {
  RACER_CLASS(TreeColliders, Component)
  Ref<Terrain> terrain;
  Ref<Transform> target;
  float cellSize = 32;  // metres
  int32_t reach = 1;    // cells kept on each side of the target's cell
  // Per prototype: the trunk's radius at width scale 1 and its height at
  // height scale 1 (a car only needs the lower trunk); past the list, the
  // last entry.
  std::vector<float> trunkRadius{0.4f};
  std::vector<float> trunkHeight{4};

  // Brings the cells in line with the target now (also done before every
  // physics step).
  void Refresh();
  int32_t liveCells() const { return static_cast<int32_t>(cells_.size()); }
  int32_t liveTrunks() const;
  // Whether the cell under a world position holds its trunks now.
  bool HasTrunksAt(Vec3 world) const;

  void OnDisable() override;
  void FixedUpdate() override;

 private:
  struct Cell {
    Ref<GameObject> object;
    int32_t trunks = 0;
  };
  void Rebucket();
  void DropCells();
  GameObject* MakeCell(int cx, int cz);
  int CellIndex(int cx, int cz) const { return cz * columns_ + cx; }

  // What the buckets were made from.
  const void* data_ = nullptr;
  uint32_t treesVersion_ = 0, heightsVersion_ = 0;
  float density_ = -1, cellSize_ = 0;
  Vec3 origin_{};
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<uint32_t>> buckets_;  // standing trees per cell
  std::map<int, Cell> cells_;
};

}  // namespace racer
