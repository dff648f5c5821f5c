/*
 * Keeps capsule colliders for tree trunks in a square of cells around the target. Refresh, run
 * before each physics step, drives it all: it calls Rebucket when the terrain, its trees or a
 * setting has changed, removes cells out of reach and has MakeCell build the missing ones. Buckets
 * hold tree indices for the whole terrain, while cells_ holds just the cells that have objects.
 * Both are keyed by CellIndex, so they are valid only for the current column count.
 */
#include "terrain/tree_colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/terrain_detail.h"
#include "engine/terrain/tree_thinning.h"

namespace racer {

RACER_REGISTER(TreeColliders, c.Field("terrain", &TreeColliders::terrain); c.Field("target", &TreeColliders::target);
               c.Field("cellSize", &TreeColliders::cellSize); c.Field("reach", &TreeColliders::reach);
               c.Field("trunkRadius", &TreeColliders::trunkRadius); c.Field("trunkHeight", &TreeColliders::trunkHeight))

namespace {

float PerPrototype(const std::vector<float>& list, int prototype, float fallback) {
  if (list.empty()) return fallback;
  // An index past the end takes the last entry, a negative one the first.
  return list[static_cast<size_t>(std::clamp(prototype, 0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

int32_t TreeColliders::liveTrunks() const {
  int32_t n = 0;
  // The object may have been destroyed elsewhere; such a cell counts no trunks.
  for (const auto& [index, cell] : cells_) n += cell.object ? cell.trunks : 0;
  return n;
}

bool TreeColliders::HasTrunksAt(Vec3 world) const {
  // Before the first Rebucket the cell size is 0, and dividing by it must be avoided.
  if (columns_ <= 0 || !(cellSize_ > 0)) return false;
  // Floor, not a plain cast: 5 m outside the edge, -5 / 32 would truncate to column 0, while floor
  // gives -1 and is rejected.
  const int cx = static_cast<int>(std::floor((world.x - origin_.x) / cellSize_));
  const int cz = static_cast<int>(std::floor((world.z - origin_.z) / cellSize_));
  if (cx < 0 || cz < 0 || cx >= columns_ || cz >= rows_) return false;
  auto it = cells_.find(CellIndex(cx, cz));
  return it != cells_.end() && it->second.object;
}

void TreeColliders::OnDisable() { DropCells(); }

void TreeColliders::FixedUpdate() { Refresh(); }

void TreeColliders::DropCells() {
  for (auto& [index, cell] : cells_)
    if (cell.object) Engine::Get().Destroy(cell.object.get());
  cells_.clear();
}

void TreeColliders::Rebucket() {
  Terrain* t = terrain.get();
  const TerrainData& d = *t->terrainData;
  // Old cells go first, as their keys depend on the column count about to change.
  DropCells();
  data_ = &d;
  treesVersion_ = d.treesVersion;
  heightsVersion_ = d.heightsVersion;
  density_ = CurrentTerrainDetail().treeDensity;
  // Refresh compares against this same 4 m minimum; comparing the raw setting would rebuild
  // everything each step when it is smaller.
  cellSize_ = std::max(4.0f, cellSize);
  origin_ = t->transform()->position();
  // Rounded up so a partial last cell is covered: 1000 m at 32 m gives 32 columns.
  columns_ = std::max(1, static_cast<int>(std::ceil(d.size.x / cellSize_)));
  rows_ = std::max(1, static_cast<int>(std::ceil(d.size.z / cellSize_)));
  buckets_.assign(static_cast<size_t>(columns_) * rows_, {});
  const std::vector<bool> standing = TreesStanding(d, density_);
  for (size_t i = 0; i < d.treeInstances.size(); ++i) {
    if (!standing[i]) continue;
    const Vec3 p = d.treeInstances[i].position;
    // A tree at exactly 1 on a 1024 m terrain lands on 1024 / 32 = 32, one past the end, and is
    // pulled back to column 31.
    const int cx = std::clamp(static_cast<int>(std::clamp(p.x, 0.0f, 1.0f) * d.size.x / cellSize_), 0, columns_ - 1);
    const int cz = std::clamp(static_cast<int>(std::clamp(p.z, 0.0f, 1.0f) * d.size.z / cellSize_), 0, rows_ - 1);
    buckets_[static_cast<size_t>(CellIndex(cx, cz))].push_back(static_cast<uint32_t>(i));
  }
}

GameObject* TreeColliders::MakeCell(int cx, int cz) {
  const TerrainData& d = *terrain->terrainData;
  const Vec3 corner = origin_ + Vec3{cx * cellSize_, 0, cz * cellSize_};
  GameObject* g = Engine::Get().CreateObject("TreeCell", false, transform());
  g->layer = gameObject()->layer;
  g->transform()->SetPosition(corner);
  g->transform()->SetRotation({});
  std::vector<CapsuleGroupCollider::Capsule> capsules;
  for (uint32_t i : buckets_[static_cast<size_t>(CellIndex(cx, cz))]) {
    const TreeInstance& tree = d.treeInstances[i];
    const float nx = std::clamp(tree.position.x, 0.0f, 1.0f), nz = std::clamp(tree.position.z, 0.0f, 1.0f);
    const float r = PerPrototype(trunkRadius, tree.prototypeIndex, 0.4f) * std::max(0.05f, tree.widthScale);
    // A capsule can't be shorter than its two end caps, hence at least 2r. With the default trunk,
    // width scale 1.25 and height scale 0.75 give r = 0.5 and h = 3.
    const float h = std::max(2 * r, PerPrototype(trunkHeight, tree.prototypeIndex, 4) * std::max(0.05f, tree.heightScale));
    // Where the tree is drawn: on the ground under it, 0.3 m sunk.
    const float foot = d.GetInterpolatedHeight(nx, nz) - 0.3f;
    // The centre is relative to the cell's corner: halfway across 1000 m in column 15, x is 500 -
    // 480 = 20.
    capsules.push_back({Vec3{nx * d.size.x - cx * cellSize_, foot + h * 0.5f, nz * d.size.z - cz * cellSize_}, r, h});
  }
  g->AddComponent<CapsuleGroupCollider>()->SetCapsules(std::move(capsules));
  return g;
}

void TreeColliders::Refresh() {
  Terrain* t = terrain.get();
  if (!t || !t->terrainData) {
    if (!cells_.empty()) DropCells();
    return;
  }
  const TerrainData& d = *t->terrainData;
  if (data_ != &d || treesVersion_ != d.treesVersion || heightsVersion_ != d.heightsVersion ||
      density_ != CurrentTerrainDetail().treeDensity || cellSize_ != std::max(4.0f, cellSize) ||
      !(origin_ == t->transform()->position()))
    Rebucket();
  Transform* at = target.get();
  // Without an active target the cells go but the buckets stay, so its return needs no new
  // sorting.
  if (!at || !at->gameObject()->activeInHierarchy()) {
    if (!cells_.empty()) DropCells();
    return;
  }
  const Vec3 p = at->position();
  // Converting NaN or infinity to int is undefined; the present cells are left as they are.
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return;
  const int tx = static_cast<int>(std::floor((p.x - origin_.x) / cellSize_));
  const int tz = static_cast<int>(std::floor((p.z - origin_.z) / cellSize_));
  const int k = std::max(0, reach);
  auto wanted = [&](int cx, int cz) { return std::abs(cx - tx) <= k && std::abs(cz - tz) <= k; };
  // Cells the target has left go; cells it has come near are made.
  for (auto it = cells_.begin(); it != cells_.end();) {
    // Undoes CellIndex: with 32 columns, index 70 is column 6, row 2.
    const int cx = it->first % columns_, cz = it->first / columns_;
    // A wanted cell whose object has vanished is erased too, so the loop below makes it again.
    if (wanted(cx, cz) && it->second.object) {
      ++it;
      continue;
    }
    if (it->second.object) Engine::Get().Destroy(it->second.object.get());
    it = cells_.erase(it);
  }
  for (int cz = std::max(0, tz - k); cz <= std::min(rows_ - 1, tz + k); ++cz)
    for (int cx = std::max(0, tx - k); cx <= std::min(columns_ - 1, tx + k); ++cx) {
      const int index = CellIndex(cx, cz);
      // Treeless cells get no entry, so liveCells doesn't count them.
      if (cells_.count(index) || buckets_[static_cast<size_t>(index)].empty()) continue;
      cells_[index] = {MakeCell(cx, cz), static_cast<int32_t>(buckets_[static_cast<size_t>(index)].size())};
    }
}

}  // namespace racer
