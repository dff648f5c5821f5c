#include "content/terrain_arrival.h"

#include "content/terrain_world.h"
#include "driving/follow_camera.h"
#include "driving/game.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/terrain/terrain.h"
#include "terrain/terrain_generation.h"

namespace racer {

RACER_REGISTER(TerrainArrival, c.Field("generator", &TerrainArrival::generator);
               c.Field("follow", &TerrainArrival::follow); c.Field("defSpawn", &TerrainArrival::defSpawn);
               c.Field("arrived", &TerrainArrival::arrived); c.Field("arrivalFrame", &TerrainArrival::arrivalFrame);
               c.Field("spot", &TerrainArrival::spot); c.Field("carClearance", &TerrainArrival::carClearance);
               c.Field("overview", &TerrainArrival::overview))

void TerrainArrival::Start() { HoldCar(); }

void TerrainArrival::HoldCar() {
  if (GameObject* car = game ? game->ChosenCarRoot() : nullptr; car && car->activeSelf()) car->SetActive(false);
}

void TerrainArrival::LateUpdate() {
  TerrainGeneration* gen = generator.get();
  Terrain* terrain = gen ? gen->terrain.get() : nullptr;
  if (arrived) {
    if (Engine::Get().input().GetKeyDown("O")) ToggleOverview();
    GameObject* car = game ? game->ChosenCarRoot() : nullptr;
    if (car && terrain)
      carClearance = car->transform()->position().y - terrain->transform()->position().y -
                     terrain->SampleHeight(car->transform()->position());
    return;
  }
  if (!gen || !terrain) {
    Log::Error("TerrainArrival: 没有地形生成器 (no terrain generator); the car stays where it is");
    arrived = true;
    return;
  }
  if (!gen->heightsApplied()) {
    HoldCar();
    return;
  }
  Arrive();
}

void TerrainArrival::ToggleOverview() {
  FollowCamera* f = follow.get();
  if (!f) return;
  overview = !overview;
  if (overview) {
    keptHeight_ = f->height;
    keptDistance_ = f->distance;
    keptLookAhead_ = f->lookAhead;
    f->height = 260;
    f->distance = 170;
    f->lookAhead = 140;
  } else {
    f->height = keptHeight_;
    f->distance = keptDistance_;
    f->lookAhead = keptLookAhead_;
  }
}

void TerrainArrival::Arrive() {
  TerrainGeneration* gen = generator.get();
  Terrain* terrain = gen->terrain.get();
  arrived = true;
  arrivalFrame = static_cast<int>(Engine::Get().time().frameCount);
  const Vec3 base = terrain->transform()->position();
  GameObject* water = gen->waterplane.get();
  DressTerrain(*terrain, (water ? water->transform()->position().y : base.y) - base.y);

  const Vec3 size = terrain->terrainData->size;
  Vec3 p{size.x * 0.5f, 0, size.z * 0.5f};
  try {
    p = gen->RandomPositionOnLand();
  } catch (const GameError& e) {
    Log::Error(std::string(e.what()) + "; the car starts in the middle of the island");
  }
  p.y = base.y + terrain->SampleHeight(p) + 0.4f;
  spot = p;
  const float heading = Engine::Get().random().Range(0.0f, 360.0f);
  for (Ref<Transform>& s : spawns)
    if (Transform* t = s.get()) {
      t->SetPosition(p);
      t->SetLocalEulerAngles({0, heading, 0});
    }
  if (Transform* def = defSpawn.get()) {
    def->SetPosition(p);
    def->SetLocalEulerAngles({0, heading, 0});
  }
  if (GameObject* car = game ? game->ChosenCarRoot() : nullptr) car->SetActive(true);
  Physics::SyncTransforms();
  if (FollowCamera* f = follow.get()) f->Snap();
  Log::Info("TerrainArrival: 车辆已就位 (the car stands at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
            std::to_string(p.z) + ")");
}

}  // namespace racer
