// The terrains, drawn by the 3-D pass for each camera that sees them:
//
// - the ground: square chunks of 32 x 32 height cells over one float
//   texture of the heights, each chunk at a level of detail by its distance
//   from the camera (every level halves the samples), with skirts hanging
//   from its edges so that neighbours of different levels leave no gaps;
// - the splat: up to eight surface layers blended by their weight maps,
//   each layer's texture tiled by its tile size, tinted by the global
//   "_Color<i>" and bent by the global normal map "_Bump<i>";
// - the trees: one instanced draw per prototype and chunk within the tree
//   distance, standing on the ground;
// - the grass: crossed quads of the detail layers' pictures around the
//   camera, rebuilt as the camera moves.
//
// How far and how much follows the quality level (engine/terrain/terrain_detail.h).
// Render3d calls Draw between its opaque and its transparent objects.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace racer {

struct CameraPass;
class Render3d;
class Terrain;
class TerrainData;
struct Texture;

class TerrainGl {
 public:
  explicit TerrainGl(Render3d& owner);
  ~TerrainGl();
  TerrainGl(const TerrainGl&) = delete;
  TerrainGl& operator=(const TerrainGl&) = delete;

  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    int chunks = 0;
    int trees = 0;
    int grass = 0;
  };
  // Draws every enabled terrain whose layer the camera sees; what it drew.
  Stats Draw(const CameraPass& pass);
  // Deletes the GL objects (the context is current).
  void Release();
  // Drops them without GL calls (the context has gone).
  void Forget();

 private:
  struct Programs;
  struct Lod;
  struct Prototype;
  struct State;

  bool Ready();
  State& StateFor(Terrain& t);
  void UploadHeights(State& s, const TerrainData& d);
  void UploadWeights(State& s, const TerrainData& d);
  void BuildTrees(State& s, Terrain& t);
  void BuildGrass(State& s, Terrain& t, Vec3 camera, float radius, float perDensity);
  // p: the program to shade with (the splat or trees' own, or depth).
  void DrawGround(State& s, Terrain& t, const CameraPass& pass, Stats& stats, unsigned p);
  void DrawTrees(State& s, Terrain& t, const CameraPass& pass, Stats& stats, unsigned p);
  void DrawGrass(State& s, Terrain& t, const CameraPass& pass, Stats& stats);
  bool IsFlatNormalMap(const std::shared_ptr<Texture>& t);

  Render3d& owner_;
  bool es_ = false;
  std::unique_ptr<Programs> programs_;
  std::vector<std::unique_ptr<Lod>> lods_;
  unsigned grassMesh_[3] = {0, 0, 0};  // vbo, ibo, (unused)
  std::unordered_map<const Terrain*, std::unique_ptr<State>> states_;
  struct FlatMap {
    std::weak_ptr<Texture> texture;
    uint32_t version = 0;
    bool flat = false;
  };
  std::unordered_map<const Texture*, FlatMap> flatMaps_;
  uint64_t frame_ = 0;
};

}  // namespace racer
