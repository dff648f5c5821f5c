/*
 * Runs one level from start to result. Begin finds the Game and creates the LevelRun, and each
 * Update feeds that run the car's state, then copies its answers to the marker, the panel and the
 * maps. Finish runs on the step that ends the level. Without a chosen car, Update does nothing and
 * the level's clock stands still.
 */
#include "driving/drive_level.h"

#include <cmath>

#include "driving/car_controller.h"
#include "driving/game.h"
#include "driving/game_hud.h"
#include "driving/level_goals.h"
#include "driving/mini_map.h"
#include "driving/vehicle_input.h"
#include "engine/engine.h"
#include "progress/brawn_manager.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(DriveLevel, c.Field("goalMarker", &DriveLevel::goalMarker); c.Field("padReach", &DriveLevel::padReach))

DriveLevel::DriveLevel() = default;
// Defined here because LevelRun is only declared in the header, and unique_ptr needs the full type
// to delete it.
DriveLevel::~DriveLevel() = default;

// Height is ignored: from (3, 9, 4) to a pad at (0, 0) is 5.
float DriveLevel::NearestPad(Vec3 p) const {
  float best = 1e9f;
  for (Vec2 pad : pads) best = std::min(best, (Vec2{p.x, p.z} - pad).Length());
  return best;
}

void DriveLevel::Begin() {
  game_ = GetComponent<Game>();
  if (!game_) game_ = Engine::Get().FindObjectOfType<Game>();
  run_ = std::make_unique<LevelRun>(LevelCatalogue::Get().ForDrive(BrawnManager::Instance().tempLevelId));
}

void DriveLevel::Start() { Begin(); }

void DriveLevel::Update() {
  // Covers an Update that comes before Start; after Begin, run_ is not null.
  if (!run_) Begin();
  GameObject* car = game_ ? game_->ChosenCarRoot() : nullptr;
  if (!car) return;
  const Vec3 p = car->transform()->position();
  // Read before Step, so that Finish can run only for a step that began with the level still
  // running.
  const bool wasRunning = run_->outcome() == LevelOutcome::Running;
  run_->Step(Engine::Get().time().deltaTime, {p, game_->FuelEmpty(), NearestPad(p) > padReach});
  if (wasRunning && run_->endedThisStep()) Finish();

  const LevelHud hud = run_->Hud();
  if (goalMarker) {
    goalMarker->SetActive(run_->outcome() == LevelOutcome::Running);
    goalMarker->transform()->SetPosition({hud.target.x, 0, hud.target.z});
  }
  // The panel may be absent, so it is looked up each frame, after the clock and the marker have
  // been dealt with.
  BasePanel* panel = UIManager::Instance().GetPanel("GamePanel");
  GameHud* h = panel ? panel->GetComponent<GameHud>() : nullptr;
  if (!h) return;
  if (h->goalText) h->goalText->text = hud.goalText;
  if (h->progressText) h->progressText->text = run_->outcome() == LevelOutcome::Running ? hud.progressText : hud.resultText;
  if (h->timeText) {
    h->timeText->text = hud.timeText;
    h->timeText->color = hud.hurry ? Color::Hex(0xFF5A4A) : Color::Hex(0xFFD54A);
  }
  for (MiniMap* map : {h->smallMap(), h->largeMap()}) {
    if (!map) continue;
    map->goal = hud.target;
    map->hasGoal = run_->outcome() == LevelOutcome::Running;
  }
}

void DriveLevel::Finish() {
  // The result panel stands over a car that no longer answers the player.
  if (GameObject* car = game_->ChosenCarRoot()) {
    if (auto* input = car->GetComponent<CarInput>()) input->SetEnabled(false);
    if (auto* controller = car->GetComponent<CarController>()) {
      // Clearing drops a throttle or steering value held at the finish; the handbrake must be set
      // after it, or it would be cleared too.
      controller->input = {};
      controller->input.handbrake = true;
    }
  }
  ShowLevelResult(*run_);
}

}  // namespace racer
