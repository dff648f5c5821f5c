// "TerrainDrive" (build index 9): free driving on the generated island. The
// drive's parts (cars, camera, in-game panel, drive controller) around the
// terrain world, without a level goal; the arrival puts the car on land
// once the heights are in.
#include "content/drive_effects.h"
#include "content/scenes.h"
#include "content/terrain_arrival.h"
#include "content/terrain_world.h"
#include "driving/car_recovery.h"
#include "driving/follow_camera.h"
#include "driving/game.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render/settings.h"
#include "shell/ui_manager.h"
#include "terrain/terrain_generation.h"
#include "terrain/tree_colliders.h"

namespace racer {

void BuildTerrainDriveScene(Engine& engine) {
  // Whatever led here (the menu, a drive), its panels give way to the drive's.
  for (const char* name : {"PausePanel", "MainPanel", "LevelPanel"}) UIManager::Instance().HidePanel(name);
  // The player's graphics quality (chosen in the showroom) sets how far and
  // how thick the forest and the grass are drawn.
  QualitySettings::SetQualityLevel(engine.prefs().GetInt("appseting_QualityLevel", QualitySettings::GetQualityLevel()));
  TerrainWorld world = BuildTerrainWorld(engine);
  DriveScene scene = BuildDriveScene(engine, world.drive, false);
  // The island lies from the origin to its size along x and z; a car off
  // its edges falls into the sea and is caught by its fall height.
  for (CarRecovery* r : engine.FindObjectsOfType<CarRecovery>(true))
    r->worldHalfSize = world.drive.halfSize * 2 + 100;
  // Trunks around the car; the camera looks past them rather than jumping
  // in front of every tree between it and the car.
  GameObject* trunks = engine.CreateObject("TreeTrunks", false, world.drive.root->transform());
  trunks->layer = kTreeTrunkLayer;
  auto* trees = trunks->AddComponent<TreeColliders>();
  trees->terrain = world.terrain;
  if (GameObject* car = scene.game ? scene.game->ChosenCarRoot() : nullptr) trees->target = car->transform();
  trees->trunkRadius = {0.4f, 0.45f};  // "BigTree"; "Tree", whose lowest boughs reach further
  trees->trunkHeight = {4.5f, 4};
  if (scene.follow) scene.follow->obstacleMask &= ~(1u << kTreeTrunkLayer);
  // Of the city drive's small effects, the moving clouds, high over the
  // peaks.
  const Vec2 middle = world.drive.center;
  GameObject* clouds = AddClouds(engine, world.drive.root->transform(), {middle.x, 240, middle.y}, 2600);
  AddPhotoMode(engine);
  auto* arrival = engine.CreateObject("TerrainArrival")->AddComponent<TerrainArrival>();
  arrival->clouds = clouds;
  arrival->generator = world.generator;
  arrival->game = scene.game;
  arrival->follow = scene.follow;
  arrival->spawns = scene.spawns;
  arrival->defSpawn = scene.defSpawn;
  arrival->trees = trees;
}

}  // namespace racer
