// "TerrainDrive" (build index 9): free driving on the generated island. The
// drive's parts (cars, camera, in-game panel, drive controller) around the
// terrain world, without a level goal; the arrival puts the car on land
// once the heights are in.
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
  auto* arrival = engine.CreateObject("TerrainArrival")->AddComponent<TerrainArrival>();
  arrival->generator = world.generator;
  arrival->game = scene.game;
  arrival->follow = scene.follow;
  arrival->spawns = scene.spawns;
  arrival->defSpawn = scene.defSpawn;
}

}  // namespace racer
