#include "driving/on_foot.h"

#include <cmath>

#include "bridge/ad_show.h"
#include "driving/car_controller.h"
#include "driving/drive_level.h"
#include "driving/follow_camera.h"
#include "driving/game.h"
#include "driving/game_button.h"
#include "driving/level_goals.h"
#include "driving/player_control.h"
#include "driving/vehicle_input.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/resources.h"
#include "progress/driver_figure.h"
#include "shell/bk_music.h"

namespace racer {

RACER_REGISTER(OnFoot, c.Field("game", &OnFoot::game); c.Field("follow", &OnFoot::follow);
               c.Field("button", &OnFoot::button); c.Field("buttonIcon", &OnFoot::buttonIcon);
               c.Field("buttonCaption", &OnFoot::buttonCaption); c.Field("pads", &OnFoot::pads);
               c.Field("maxSpeedKmh", &OnFoot::maxSpeedKmh); c.Field("reach", &OnFoot::reach);
               c.Field("walkSpeed", &OnFoot::walkSpeed); c.Field("cameraDistance", &OnFoot::cameraDistance);
               c.Field("cameraHeight", &OnFoot::cameraHeight);
               c.Field("cameraLookAhead", &OnFoot::cameraLookAhead); c.Field("walkerLayer", &OnFoot::walkerLayer);
               c.Field("onFoot", &OnFoot::onFoot); c.Field("walker", &OnFoot::walker))

namespace {

constexpr const char* kPadSource = "OnFootPads";
constexpr float kWalkerRadius = 0.35f;
constexpr float kWalkerHeight = 1.8f;
constexpr float kTurnRate = 720;  // degrees a second the figure turns to where it walks

float Yaw(Vec3 forward) { return std::atan2(forward.x, forward.z) * kRad2Deg; }

float DeltaAngle(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float AcrossTheGround(Vec3 a, Vec3 b) { return Vec2{a.x - b.x, a.z - b.z}.Length(); }

void SetLayer(Transform* t, int layer) {
  t->gameObject()->layer = layer;
  for (Transform* c : t->children()) SetLayer(c, layer);
}

}  // namespace

// ---- the drive ----

Game* OnFoot::Drive() const {
  if (game) return game.get();
  return GetComponent<Game>();
}

// The chosen car while it is in the world (the island's waits unseen until
// the ground is there).
CarController* OnFoot::Car() const {
  Game* g = Drive();
  CarController* car = g ? g->ChosenController() : nullptr;
  return car && car->gameObject()->activeInHierarchy() ? car : nullptr;
}

// A car that someone else has taken from the player, or that is not
// standing on its wheels, keeps its driver.
bool OnFoot::Driven(const CarController& car) {
  auto* input = car.GetComponent<CarInput>();
  return (!input || input->enabled()) && car.groundedWheels() >= 3;
}

bool OnFoot::LevelEnded() const {
  auto* level = GetComponent<DriveLevel>();
  return level && level->run() && level->run()->outcome() != LevelOutcome::Running;
}

PlayerControl* OnFoot::Walking() const { return walker ? walker->GetComponent<PlayerControl>() : nullptr; }

Transform* OnFoot::Followed() const { return follow ? follow->target.get() : nullptr; }

// ---- out and in ----

bool OnFoot::CanGetOut() const {
  CarController* car = Car();
  return !onFoot && !frozen_ && car && Driven(*car) && car->speedKmh() <= maxSpeedKmh;
}

bool OnFoot::CanGetIn() const {
  CarController* car = Car();
  if (!onFoot || frozen_ || !car || !walker) return false;
  return AcrossTheGround(walker->transform()->position(), car->transform()->position()) <= reach;
}

bool OnFoot::GetOut() {
  CarController* car = Car();
  if (onFoot || frozen_ || !car) return false;
  if (!Driven(*car)) {
    Log::Info("车辆不在地上或不由玩家驾驶，不能下车");
    return false;
  }
  if (car->speedKmh() > maxSpeedKmh) {
    Log::Info("车速太快，不能下车");
    return false;
  }
  Vec3 spot;
  if (!DoorSpot(*car, spot)) {
    Log::Info("车门两侧都被挡住，不能下车");
    return false;
  }
  SetCarControls(false);
  if (!walker) MakeWalker();
  Place(*car, spot);
  walker->SetActive(true);
  KeepCarCamera();
  if (FollowCamera* cam = follow.get()) {
    cam->distance = cameraDistance;
    cam->height = cameraHeight;
    cam->lookAhead = cameraLookAhead;
    // Not SetTarget: the camera glides over to the walker rather than cutting.
    cam->target = walker->transform();
  }
  onFoot = true;
  Log::Info("下车步行");
  return true;
}

bool OnFoot::GetIn() {
  CarController* car = Car();
  if (!onFoot || frozen_ || !car) return false;
  if (!CanGetIn()) {
    Log::Info("离车太远，不能上车");
    return false;
  }
  walker->SetActive(false);
  SetCarControls(true);
  if (FollowCamera* cam = follow.get()) {
    cam->distance = carDistance_;
    cam->height = carHeight_;
    cam->lookAhead = carLookAhead_;
    cam->target = car->transform();
  }
  onFoot = false;
  FeedPads();  // the pedals drive the car again, not the walker
  Log::Info("上车");
  return true;
}

void OnFoot::Toggle() { onFoot ? GetIn() : GetOut(); }

// The car without a driver: its input off, the handbrake on. Not the
// brake: held at a standstill it selects reverse.
void OnFoot::SetCarControls(bool on) {
  CarController* car = Car();
  if (!car) return;
  if (auto* input = car->GetComponent<CarInput>()) input->SetEnabled(on);
  car->input = {};
  car->input.handbrake = !on;
}

// Beside the driver's door (the left), else the right one: clear of walls
// between the seat and there, and over ground.
bool OnFoot::DoorSpot(const CarController& car, Vec3& spot) const {
  Transform* t = car.transform();
  PhysicsWorld& world = PhysicsWorld::Get();
  const float out = car.bodySize.x * 0.5f + kWalkerRadius + 0.25f;
  const Vec3 up{0, 1, 0};
  for (float side : {-1.0f, 1.0f}) {
    Vec3 door = t->TransformPoint({side * out, 0, 0.3f});
    Vec3 seat = t->TransformPoint({0, 0, 0.3f}) + up;
    Vec3 across = door + up - seat;
    RaycastHit hit;
    if (world.Raycast(seat, across, hit, across.Length() + kWalkerRadius, groundMask, QueryTriggers::Ignore)) continue;
    if (!world.Raycast(door + up * 2.5f, -up, hit, 8, groundMask, QueryTriggers::Ignore)) continue;
    spot = hit.point;
    return true;
  }
  return false;
}

void OnFoot::MakeWalker() {
  Engine& engine = Engine::Get();
  GameObject* go = engine.CreateObject("Walker");
  go->SetActive(false);
  auto* body = go->AddComponent<CharacterController>();
  body->radius = kWalkerRadius;
  body->height = kWalkerHeight;
  body->center = {0, kWalkerHeight * 0.5f, 0};
  body->stepOffset = 0.35f;
  auto* walk = go->AddComponent<PlayerControl>();
  walk->speed = walkSpeed;
  BuildDriverFigure(engine, "Driver", go->transform());
  SetLayer(go->transform(), walkerLayer);
  walker = go;
}

void OnFoot::Place(const CarController& car, Vec3 spot) {
  Transform* w = walker->transform();
  // Facing the way the car does: the camera stays where it was, behind.
  w->SetPosition(spot + Vec3{0, 0.02f, 0});
  w->SetRotation(Quat::Euler({0, Yaw(car.transform()->forward()), 0}));
  bodyYaw_ = 0;
  if (auto* figure = walker->GetComponentInChildren<DriverFigure>()) {
    figure->transform()->SetLocalRotation({});
    figure->SetWalking(false);
  }
}

// ---- every frame ----

// The camera's place behind the car, as the scene made it: taken once,
// since the island's overview changes it for a while too.
void OnFoot::KeepCarCamera() {
  FollowCamera* cam = follow.get();
  if (cameraKept_ || !cam) return;
  cameraKept_ = true;
  carDistance_ = cam->distance;
  carHeight_ = cam->height;
  carLookAhead_ = cam->lookAhead;
}

void OnFoot::Start() {
  KeepCarCamera();
  if (button)
    button->onClick.AddListener(IfAlive(this, [](OnFoot& f) {
      f.Toggle();
      BKMusic::PlayIfAny("Sounds/Button");
    }));
  if (KeyDown* keys = pads.get()) {
    GameButton* held[4] = {keys->up.get(), keys->down.get(), keys->left.get(), keys->right.get()};
    for (int i = 0; i < 4; ++i) {
      if (!held[i]) continue;
      held[i]->onPointerDown.AddListener(IfAlive(this, [i](OnFoot& f) { f.pad_[i] = true; }));
      held[i]->onPointerUp.AddListener(IfAlive(this, [i](OnFoot& f) { f.pad_[i] = false; }));
    }
  }
  ShowButton();
}

void OnFoot::Update() {
  Engine& engine = Engine::Get();
  if (!frozen_ && LevelEnded()) Freeze();
  // Paused (the pause panel, photo mode): nobody gets out or in.
  if (!frozen_ && engine.time().timeScale > 0 && engine.input().GetButtonDown(kButton)) Toggle();
  FeedPads();
  // A walker that fell out of the world stands by the car again.
  if (onFoot && walker) {
    Vec3 p = walker->transform()->position();
    CarController* car = Car();
    Vec3 spot;
    if ((!Finite(p) || p.y < -20) && car && DoorSpot(*car, spot)) {
      Log::Info("步行者离开了场景，已放回车旁");
      Place(*car, spot);
    }
  }
  ShowButton();
  ShowEngineHint();
}

// The hint under the engine button means nothing to a walker: it goes
// while on foot and comes back on getting in, unless the engine has run.
void OnFoot::ShowEngineHint() {
  KeyDown* keys = pads.get();
  GameObject* hint = keys ? keys->powerTips.get() : nullptr;
  if (!hint) return;
  if (onFoot && hint->activeSelf()) {
    hint->SetActive(false);
    hintHidden_ = true;
  } else if (!onFoot && hintHidden_) {
    hintHidden_ = false;
    CarController* car = Car();
    if (!(car && car->engineRunning)) hint->SetActive(true);
  }
}

// The pedals and arrows, while on foot, are the walker's axes.
void OnFoot::FeedPads() {
  Input& in = Engine::Get().input();
  const bool walking = onFoot && !frozen_;
  float vertical = walking ? (pad_[0] ? 1.0f : 0.0f) - (pad_[1] ? 1.0f : 0.0f) : 0;
  float horizontal = walking ? (pad_[3] ? 1.0f : 0.0f) - (pad_[2] ? 1.0f : 0.0f) : 0;
  in.SetAxis("Vertical", vertical, kPadSource);
  in.SetAxis("Horizontal", horizontal, kPadSource);
}

// Leaving the drive with a pedal held leaves no walking axis behind.
void OnFoot::OnDisable() {
  for (bool& held : pad_) held = false;
  FeedPads();
}

// The figure turns to face where it walks; the walker itself (and so the
// camera behind it) keeps its heading, as PlayerControl walks along it.
void OnFoot::LateUpdate() {
  PlayerControl* walk = onFoot ? Walking() : nullptr;
  auto* figure = walk ? walker->GetComponentInChildren<DriverFigure>() : nullptr;
  if (!figure) return;
  Vec3 dir = walk->dir;
  if (Vec2{dir.x, dir.z}.Length() > 0.01f) {
    Transform* w = walker->transform();
    float target = DeltaAngle(Yaw(w->forward()), Yaw(dir));
    float step = kTurnRate * Engine::Get().time().deltaTime;
    float d = DeltaAngle(bodyYaw_, target);
    bodyYaw_ += std::fabs(d) <= step ? d : (d > 0 ? step : -step);
    figure->transform()->SetLocalEulerAngles({0, bodyYaw_, 0});
  }
}

void OnFoot::ShowButton() {
  if (button) button->interactable = onFoot ? CanGetIn() : CanGetOut();
  if (buttonCaption) buttonCaption->text = onFoot ? AdShow::AdFanYi("上车", "Get in") : AdShow::AdFanYi("下车", "Get out");
  if (buttonIcon) {
    const char* want = onFoot ? "UI/Sprites/car" : "UI/Sprites/walk";
    if (iconShown_ != want) {
      iconShown_ = want;
      buttonIcon->sprite = Engine::Get().resources().LoadSprite(want);
    }
  }
}

// The level is over: the walker stands where it is under the result panel.
void OnFoot::Freeze() {
  frozen_ = true;
  if (PlayerControl* walk = Walking()) {
    walk->SetEnabled(false);
    if (auto* figure = walker->GetComponentInChildren<DriverFigure>()) figure->SetWalking(false);
  }
}

}  // namespace racer
