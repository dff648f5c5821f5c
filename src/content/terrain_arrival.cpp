/*
 * Holds the chosen car inactive until the generated terrain has its heights, then sets up the
 * drive once. LateUpdate polls the generator each frame; while it waits, the HUD shows a building
 * message, and when the heights are in, Arrive dresses the terrain, places the fuel pads, fills
 * the maps, picks a start spot and switches the car on. The order inside Arrive matters, because
 * the maps need the pads and the start spot needs the pad sites. After that, LateUpdate handles
 * the overview key, tree collider tracking and the car's clearance.
 */
#include "content/terrain_arrival.h"

#include "bridge/ad_show.h"
#include "content/terrain_world.h"
#include "driving/follow_camera.h"
#include "driving/game.h"
#include "driving/game_hud.h"
#include "driving/mini_map.h"
#include "driving/on_foot.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/terrain/terrain.h"
#include "shell/ui_manager.h"
#include "terrain/land_picture.h"
#include "terrain/terrain_generation.h"
#include "terrain/tree_colliders.h"

namespace racer {

namespace {

// A start with room to drive off: no tree this close.
constexpr float kClearStart = 9;
// Counts the first draw too, so at most 59 redraws follow it.
constexpr int kStartDraws = 60;
// The picture takes in open sea round the island, as far as a map centred
// anywhere on it reaches.
constexpr int kMapPicture = 448;
constexpr float kMapSea = 600;
// The island's pads lie hundreds of metres apart: marks that can be seen.
constexpr float kPadMark = 20;

// Tree positions are fractions of the terrain's size, while `at` is in metres from the terrain's
// corner: with a size of 1000, a tree at 0.25 stands at 250. Height is ignored, a tree exactly
// `radius` away passes, and a terrain without trees is clear everywhere.
bool ClearOfTrees(const TerrainData& d, Vec2 at, float radius) {
  for (const TreeInstance& t : d.treeInstances)
    if ((Vec2{t.position.x * d.size.x, t.position.z * d.size.z} - at).Length() < radius) return false;
  return true;
}

}  // namespace

RACER_REGISTER(TerrainArrival, c.Field("generator", &TerrainArrival::generator);
               c.Field("follow", &TerrainArrival::follow); c.Field("defSpawn", &TerrainArrival::defSpawn);
               c.Field("trees", &TerrainArrival::trees); c.Field("clouds", &TerrainArrival::clouds);
               c.Field("arrived", &TerrainArrival::arrived); c.Field("arrivalFrame", &TerrainArrival::arrivalFrame);
               c.Field("spot", &TerrainArrival::spot); c.Field("carClearance", &TerrainArrival::carClearance);
               c.Field("overview", &TerrainArrival::overview);
               c.Field("padCount", &TerrainArrival::padCount); c.Field("startedOnPad", &TerrainArrival::startedOnPad))

void TerrainArrival::Start() { HoldCar(); }

void TerrainArrival::HoldCar() {
  // Called again on each waiting frame, so a car that is chosen or switched on after Start is held
  // as well.
  if (GameObject* car = game ? game->ChosenCarRoot() : nullptr; car && car->activeSelf()) car->SetActive(false);
}

void TerrainArrival::LateUpdate() {
  TerrainGeneration* gen = generator.get();
  Terrain* terrain = gen ? gen->terrain.get() : nullptr;
  if (arrived) {
    if (Engine::Get().input().GetKeyDown("O")) ToggleOverview();
    // The trunks stand round whoever the player moves: the car, or the
    // driver walking on foot.
    if (TreeColliders* t = trees.get())
      if (OnFoot* foot = game ? game->GetComponent<OnFoot>() : nullptr)
        if (Transform* followed = foot->Followed(); followed && followed != t->target.get()) t->target = followed;
    GameObject* car = game ? game->ChosenCarRoot() : nullptr;
    // SampleHeight is relative to the terrain's own position, so both are subtracted: a car at
    // 12.4 over a terrain at 2 with a sampled height of 10 has a clearance of 0.4.
    if (car && terrain)
      carClearance = car->transform()->position().y - terrain->transform()->position().y -
                     terrain->SampleHeight(car->transform()->position());
    return;
  }
  if (!gen || !terrain) {
    Log::Error("TerrainArrival: 没有地形生成器 (no terrain generator); the car stays where it is");
    // Ends the waiting, so the error is logged once and not every frame.
    arrived = true;
    return;
  }
  if (!gen->heightsApplied()) {
    HoldCar();
    // The panel may not exist yet; this retries each frame until the text has been set once.
    if (!buildingShown_) buildingShown_ = ShowBuilding();
    return;
  }
  Arrive();
}

bool TerrainArrival::ShowBuilding() {
  BasePanel* panel = UIManager::Instance().GetPanel("GamePanel");
  GameHud* hud = panel ? panel->GetComponent<GameHud>() : nullptr;
  if (!hud) return false;
  if (Text* t = hud->goalText.get()) t->text = AdShow::AdFanYi("自由驾驶：海岛", "Free drive: island");
  if (Text* t = hud->progressText.get()) t->text = AdShow::AdFanYi("正在生成海岛…", "Building the island…");
  if (Text* t = hud->timeText.get()) t->text.clear();
  return true;
}

// Returns a world position 0.4 above the surface. The generator and its terrain must exist, which
// LateUpdate checks before Arrive runs.
Vec3 TerrainArrival::StartSpot(const std::vector<PadSite>& sites) {
  TerrainGeneration* gen = generator.get();
  Terrain* terrain = gen->terrain.get();
  const TerrainData& data = *terrain->terrainData;
  const Vec3 base = terrain->transform()->position();
  // An empty tank starts on a pad, where stopping the engine fills it.
  if (Game* g = game.get(); g && g->RunningDistance >= g->maxMileage && !sites.empty()) {
    startedOnPad = true;
    // A site's `at` is a ground position relative to the terrain, so its y becomes the world's z.
    return base + Vec3{sites[0].at.x, sites[0].level + 0.06f + 0.4f, sites[0].at.y};
  }
  Vec3 p{data.size.x * 0.5f, 0, data.size.z * 0.5f};
  try {
    // A random spot on land, with room around it to drive off.
    p = gen->RandomPositionOnLand();
    // Stops at the first clear spot; if all the draws fail the test, the last one is used anyway.
    for (int i = 1; i < kStartDraws && !ClearOfTrees(data, {p.x - base.x, p.z - base.z}, kClearStart); ++i)
      p = gen->RandomPositionOnLand();
  } catch (const GameError& e) {
    Log::Error(std::string(e.what()) + "; the car starts in the middle of the island");
  }
  p.y = base.y + terrain->SampleHeight(p) + 0.4f;
  return p;
}

// `pads` must be filled before this runs. `waterHeight` is measured from the terrain's position,
// not from world zero.
void TerrainArrival::ShowOnMaps(const Terrain& terrain, float waterHeight) {
  BasePanel* panel = UIManager::Instance().GetPanel("GamePanel");
  GameHud* hud = panel ? panel->GetComponent<GameHud>() : nullptr;
  if (!hud) return;
  // No level goal here: the goal card names the drive and where fuel is.
  if (Text* t = hud->goalText.get()) t->text = AdShow::AdFanYi("自由驾驶：海岛", "Free drive: island");
  if (Text* t = hud->progressText.get()) t->text = AdShow::AdFanYi("加油站在地图上", "Fuel pads are on the map");
  if (Text* t = hud->timeText.get()) t->text.clear();
  const TerrainData& data = *terrain.terrainData;
  TexturePtr picture = DrawLandPicture(data, waterHeight, kMapPicture, kMapSea);
  const Vec3 base = terrain.transform()->position();
  // The whole-world map frames the land rather than the sea round it.
  if (MiniMap* large = hud->largeMap(); large && !large->followCar) {
    const LandBounds land = FindLand(data, waterHeight);
    if (land.any) {
      const Vec2 middle = (land.min + land.max) * 0.5f;
      large->worldCenter = {base.x + middle.x, base.z + middle.y};
      // Half the longer side plus a margin of 60, but at least 150: land of 500 by 300 gives 310,
      // and land of 100 by 80 gives 110, raised to 150.
      large->worldRadius = std::max(150.0f, std::max(land.max.x - land.min.x, land.max.y - land.min.y) * 0.5f + 60);
    }
  }
  for (MiniMap* map : {hud->smallMap(), hud->largeMap()})
    if (map) {
      map->SetWorld({}, pads, kPadMark);
      // These corners must match the sea margin the picture was drawn with, or land and pad marks
      // would no longer line up. A terrain of 1000 at the origin spans -600 to 1600.
      map->SetPicture(picture, {base.x - kMapSea, base.z - kMapSea},
                      {base.x + data.size.x + kMapSea, base.z + data.size.z + kMapSea});
    }
}

void TerrainArrival::ToggleOverview() {
  FollowCamera* f = follow.get();
  if (!f) return;
  overview = !overview;
  if (GameObject* c = clouds.get()) c->SetActive(!overview);
  if (overview) {
    // Saved at the moment of switching on, so switching off restores whatever the camera was using
    // just before.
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
  // Set first, so later frames take the arrived branch and this setup never runs twice.
  arrived = true;
  arrivalFrame = static_cast<int>(Engine::Get().time().frameCount);
  const Vec3 base = terrain->transform()->position();
  GameObject* water = gen->waterplane.get();
  // Without a water plane the level counts as 0, the terrain's own base.
  const float waterHeight = (water ? water->transform()->position().y : base.y) - base.y;
  const std::vector<PadSite> sites = DressTerrain(*terrain, waterHeight);
  pads = PlaceFuelPads(Engine::Get(), *terrain, terrain->transform()->parent(), sites);
  padCount = static_cast<int32_t>(pads.size());
  ShowOnMaps(*terrain, waterHeight);

  Vec3 p = StartSpot(sites);
  spot = p;
  // One heading is drawn for all spawn points, so the car faces the same way whichever is used.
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
  // The trunks around the car before its first step.
  if (TreeColliders* t = trees.get()) t->Refresh();
  // Hands the moved transforms to physics before the next step; the camera then jumps to the car's
  // new place.
  Physics::SyncTransforms();
  if (FollowCamera* f = follow.get()) f->Snap();
  Log::Info("TerrainArrival: 车辆已就位 (the car stands at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
            std::to_string(p.z) + ")");
}

}  // namespace racer
