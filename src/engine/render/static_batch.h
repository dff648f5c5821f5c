// Static batching: the meshes of a still world, merged into a few large
// meshes so that a camera draws each material of a piece of ground in one
// call instead of one call per crate, dash and tree.
//
// CombineStatic(root) takes every mesh renderer under `root` that is drawn
// as it stands — active and enabled, opaque materials, no property block,
// and no component on it or between it and `root` other than its mesh, its
// renderer and colliders (anything else might move it or change how it
// looks) — and merges them by material and layer, one mesh per square
// `cellSize` metres across the ground (x, z) so that the cull still leaves
// out what is behind the camera. Each merged mesh is a child of `root` at
// its origin ("Static Batch <material>"), in `root`'s space; the renderers
// it replaces are switched off, and their objects, colliders and names stay
// where they were. Run it once the world is built and its scripts placed;
// `leaveOut` names objects (with everything under them) that code moves.
#pragma once
#include <vector>

namespace racer {

class GameObject;

struct StaticBatchResult {
  int renderers = 0;  // switched off, now drawn by a batch
  int batches = 0;    // merged meshes made
};

StaticBatchResult CombineStatic(GameObject* root, float cellSize = 64, const std::vector<const GameObject*>& leaveOut = {});

}  // namespace racer
