// The driving world: a flat, open country about a kilometre across with a
// small town at the centre. Two straight roads cross at the origin (along
// x = 0 and z = 0) inside a ring road of radius 300 m; spurs lead to the
// landmarks that the levels name (fuel station, car park, market, windmill,
// harbour, ...). Refuelling pads tagged "FuelFull", ramps, crates and cones,
// buildings and trees.
//
// The ground is one object ("World/Ground": a plane and a box collider),
// so that a terrain can take its place without touching the rest.
#pragma once
#include <vector>

#include "driving/mini_map.h"
#include "engine/gameobject.h"

namespace racer {

class Engine;

struct DriveWorld {
  GameObject* root = nullptr;
  GameObject* ground = nullptr;
  GameObject* goalMarker = nullptr;  // a beacon the drive moves to the next mark
  std::vector<MapRoad> roads;        // for the mini-maps
  std::vector<Vec2> pads;            // refuelling pads (x, z)
  float halfSize = 500;              // the ground spans -halfSize..halfSize on x and z
  Vec2 center{0, 0};                 // ... around this point
};

// Layers: the player's car is on kCarLayer, which its own probes, wheels and
// the camera's obstacle check leave out.
inline constexpr int kCarLayer = 8;

DriveWorld BuildDriveWorld(Engine& engine);

class FollowCamera;
class Game;

// The drive's parts around a world (game_scene.cpp): spawn points from the
// level list, the garage's cars as vehicles, the follow camera, the scene
// script, the drive controller wired to the in-game panel and, with
// `levelGoal`, the level's goal.
struct DriveScene {
  Game* game = nullptr;
  FollowCamera* follow = nullptr;
  std::vector<Ref<Transform>> spawns;
  Transform* defSpawn = nullptr;
};
DriveScene BuildDriveScene(Engine& engine, const DriveWorld& world, bool levelGoal);

}  // namespace racer
