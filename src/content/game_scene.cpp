// "Game" (build index 2): the driving scene. The world, the garage's cars
// standing on the default spawn point (each a vehicle with its input, ground
// probe, recovery and suspension animator), the follow camera, the scene
// script GameScene (which opens the in-game panel), the drive controller
// Game wired to the panel's buttons, the level's goal and the driver on
// foot (OnFoot). BuildDriveScene puts the same parts around another world
// (the terrain drive's).
#include "content/drive_effects.h"
#include "content/drive_world.h"
#include "content/scenes.h"
#include "driving/anim.h"
#include "driving/car_controller.h"
#include "driving/car_recovery.h"
#include "driving/collision_detector.h"
#include "driving/drive_controls.h"
#include "driving/drive_level.h"
#include "driving/drive_sound.h"
#include "driving/follow_camera.h"
#include "driving/game.h"
#include "driving/game_button.h"
#include "driving/game_hud.h"
#include "driving/game_scene.h"
#include "driving/level_goals.h"
#include "driving/mini_map.h"
#include "driving/on_foot.h"
#include "driving/vehicle_input.h"
#include "engine/animation/animator.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/render/static_batch.h"
#include "garage/car_builder.h"
#include "garage/init_car.h"
#include "progress/zant_operate_function.h"
#include "shell/ui_manager.h"

namespace racer {
namespace {

constexpr uint32_t kNotCar = Physics::kDefaultRaycastLayers & ~(1u << kCarLayer);

void SetLayer(Transform* t, int layer) {
  t->gameObject()->layer = layer;
  for (Transform* c : t->children()) SetLayer(c, layer);
}

// Makes one of the garage's cars a vehicle: controller tuned from the car's
// stats, the player's input, the ground probe, the recovery and the
// suspension animator on "SUSPENSIOONS".
void MakeVehicle(Engine& engine, const BuiltCar& built, Transform* spawn) {
  GameObject* root = built.root;
  SetLayer(root->transform(), kCarLayer);
  // Every car waits inactive: the drive controller shows only the chosen
  // one, after it has moved the spawn point.
  root->SetActive(false);
  auto* car = root->AddComponent<CarController>();
  if (InitCar* rig = built.rig) {
    car->engineTorque = 260 + 2.6f * static_cast<float>(rig->Torque);
    car->brakeForce = 6000 + 60.0f * static_cast<float>(rig->BrakePower);
    car->maxRPM = 5600 + 14.0f * static_cast<float>(rig->HorsePower);
  }
  car->wheelLayerMask = kNotCar;
  if (built.wheels[0]) car->wheelFL = built.wheels[0];
  if (built.wheels[1]) car->wheelFR = built.wheels[1];
  if (built.wheels[2]) car->wheelRL = built.wheels[2];
  if (built.wheels[3]) car->wheelRR = built.wheels[3];
  root->AddComponent<CarInput>();
  root->AddComponent<DriveSound>();
  auto* recovery = root->AddComponent<CarRecovery>();
  recovery->spawn = spawn;

  // The probe rides half a metre up in the car, so that it always starts
  // above the pad it looks for; its box spans the car's width.
  GameObject* probe = engine.CreateObject("GroundProbe", false, root->transform());
  probe->layer = kCarLayer;
  probe->transform()->SetLocalPosition({0, 0.5f, 0});
  auto* box = probe->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {1.7f, 0.2f, 3.6f};
  auto* detector = probe->AddComponent<CollisionDetector>();
  detector->layerMask = static_cast<int32_t>(kNotCar);
  detector->RaysCount = 3;
  detector->LengthOfRay = 1.2f;

  GameObject* suspension = engine.CreateObject("SUSPENSIOONS", false, root->transform());
  suspension->layer = kCarLayer;
  auto* animator = suspension->AddComponent<Animator>();
  animator->runtimeAnimatorController = AnimatorController::Load("Animation/Suspension");
  suspension->AddComponent<anim>()->animator = animator;
}

}  // namespace

DriveScene BuildDriveScene(Engine& engine, const DriveWorld& world, bool levelGoal) {
  DriveScene scene;

  // The spawn points: one per level, from the level list, and the default
  // one the cars stand on.
  GameObject* spawns = engine.CreateObject("CarSpawns");
  std::vector<Ref<Transform>> carSpawns;
  const LevelCatalogue& levels = LevelCatalogue::Get();
  for (int i = 0; i < levels.Count(); ++i) {
    const SpawnPlace& s = levels.Level(i)->spawn;
    GameObject* p = engine.CreateObject("Spawn" + std::to_string(i + 1), false, spawns->transform());
    p->transform()->SetLocalPosition(s.position + Vec3{0, 0.05f, 0});
    p->transform()->SetLocalEulerAngles({0, s.heading, 0});
    carSpawns.emplace_back(p->transform());
  }
  GameObject* def = engine.CreateObject("DefCarSpawn");
  const SpawnPlace& fallback = levels.fallback().spawn;
  def->transform()->SetLocalPosition(fallback.position + Vec3{0, 0.05f, 0});
  def->transform()->SetLocalEulerAngles({0, fallback.heading, 0});

  // The camera rig starts where the car does and then follows it.
  GameObject* cameraObj = engine.CreateObject("CarCamera");
  cameraObj->tag = "MainCamera";
  auto* camera = cameraObj->AddComponent<Camera>();
  camera->fieldOfView = 58;
  camera->nearClipPlane = 0.2f;
  camera->farClipPlane = 800;
  auto* follow = cameraObj->AddComponent<FollowCamera>();
  follow->obstacleMask = kNotCar;

  // The scene script opens the in-game panel: the drive's buttons are on it.
  engine.CreateObject("GameScene")->AddComponent<GameScene>();
  GameHud* hud = nullptr;
  if (BasePanel* p = UIManager::Instance().GetPanel("GamePanel")) hud = p->GetComponent<GameHud>();

  std::vector<BuiltCar> cars = BuildGameCars(engine, def->transform());
  for (const BuiltCar& c : cars) MakeVehicle(engine, c, def->transform());

  GameObject* gameObj = engine.CreateObject("Game");
  gameObj->SetActive(false);
  auto* game = gameObj->AddComponent<Game>();
  game->sleepTick = 2;
  game->CarCameraTF = cameraObj->transform();
  game->FollowCarCamera = follow;
  game->Cars.clear();
  for (const BuiltCar& c : cars)
    game->Cars.emplace_back(c.rig ? c.rig->gameObject() : nullptr);
  game->CarSpawns = carSpawns;
  game->defCarSpawn = def->transform();
  if (hud) {
    game->CarLowBtn = hud->lowBtn;
    game->CarNormalBtn = hud->normalBtn;
    game->CarUpBtn = hud->upBtn;
    game->SlowMotionBtn = hud->slowMotionBtn;
    game->DoubleLightBtn = hud->hazardBtn;
    game->LeftLightBtn = hud->leftSignalBtn;
    game->RightLightBtn = hud->rightSignalBtn;
    game->FuelFullGo = hud->fuelFullGo;
    game->FuelShortageGo = hud->fuelShortageGo;
    game->MinMapUI = hud->miniMap;
    game->MaxMinMapUI = hud->maxMiniMap;
    game->LiquidNitrogenBtn = hud->nitroBtn;
    hud->game = game;
  }
  gameObj->SetActive(true);  // the creation steps run now, before any Start
  for (const BuiltCar& c : cars)
    if (c.rig) c.rig->game = game;
  if (follow) follow->Snap();
  scene.game = game;
  scene.follow = follow;
  scene.spawns = carSpawns;
  scene.defSpawn = def->transform();

  if (levelGoal) {
    auto* level = gameObj->AddComponent<DriveLevel>();
    level->goalMarker = world.goalMarker;
    level->pads = world.pads;
  }
  // Out of the car and walking: the walker is on the car's layer, so the
  // wheels, the probes and the camera see past it as they do past the car.
  auto* onFoot = gameObj->AddComponent<OnFoot>();
  onFoot->follow = follow;
  onFoot->walkerLayer = kCarLayer;
  onFoot->groundMask = kNotCar;
  if (hud) {
    onFoot->button = hud->onFootBtn;
    onFoot->buttonIcon = hud->onFootIcon;
    onFoot->buttonCaption = hud->onFootCaption;
    onFoot->pads = hud->GetComponent<KeyDown>();
  }
  if (hud) {
    WireDriveControls(*hud, *game);
    // The small map follows the car; the large one shows the whole world.
    if (MiniMap* large = hud->largeMap()) {
      large->followCar = false;
      large->worldRadius = world.halfSize;
      large->worldCenter = world.center;
    }
    for (MiniMap* map : {hud->smallMap(), hud->largeMap()})
      if (map) {
        if (GameObject* root = game->ChosenCarRoot()) map->car = root->transform();
        map->SetWorld(world.roads, world.pads);
      }
  }
  AddZantOperateFunction(engine);
  return scene;
}

void BuildGameScene(Engine& engine) {
  DriveWorld world = BuildDriveWorld(engine);
  AddDriveEffects(engine, world);
  // The world stands still but for the goal beacon (moved from mark to
  // mark) and what the effects animate (left out by their scripts): it is
  // drawn in a few merged meshes instead of a call per dash, crate and tree.
  CombineStatic(world.root, 64, {world.goalMarker});
  BuildDriveScene(engine, world, true);
}

}  // namespace racer
