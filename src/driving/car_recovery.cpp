/*
 * Watches the car in each fixed step and puts it back by one of two routes. The position is tested
 * first, and a failure there sends the car to the spawn point and skips the other tests. Otherwise
 * two timers, flipped_ and stuck_, grow only while their condition holds without a break, and
 * reaching the limit calls ResetUpright. Each route clears both timers and adds one to resets.
 */
#include "driving/car_recovery.h"

#include <cmath>

#include "driving/car_controller.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"

namespace racer {

RACER_REGISTER(CarRecovery, c.Field("spawn", &CarRecovery::spawn); c.Field("fallHeight", &CarRecovery::fallHeight);
               c.Field("worldHalfSize", &CarRecovery::worldHalfSize);
               c.Field("flippedSeconds", &CarRecovery::flippedSeconds);
               c.Field("stuckSeconds", &CarRecovery::stuckSeconds); c.Field("resets", &CarRecovery::resets))

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

CarController* CarRecovery::Car() { return GetComponent<CarController>(); }

void CarRecovery::ResetButton() {
  Log::Info("车辆已复位");
  if (CarController* car = Car()) car->ResetUpright();
  flipped_ = stuck_ = 0;
  ++resets;
}

void CarRecovery::BackToSpawn() {
  Transform* t = transform();
  if (spawn) {
    t->SetPosition(spawn->position() + Vec3{0, 0.3f, 0});
    t->SetRotation(spawn->rotation());
  } else {
    t->SetPosition({0, 0.3f, 0});
    t->SetRotation({});
  }
  if (Rigidbody* body = GetComponent<Rigidbody>()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  flipped_ = stuck_ = 0;
  ++resets;
}

void CarRecovery::FixedUpdate() {
  const float dt = Engine::Get().time().fixedDeltaTime;
  Transform* t = transform();
  const Vec3 p = t->position();
  // Finite has to be asked as well: comparisons with NaN are false, so a NaN position would pass
  // all the limit tests.
  if (!Finite(p) || p.y < fallHeight || std::fabs(p.x) > worldHalfSize || std::fabs(p.z) > worldHalfSize) {
    Log::Error("车辆离开了场景，已放回出生点");
    BackToSpawn();
    return;
  }
  CarController* car = Car();
  const float speed = car ? car->speedKmh() / 3.6f : 0;

  // up().y is the cosine of the tilt, so below 0.35 means leaning by about 70 degrees or more. The
  // speed is in m/s, 2 being 7.2 km/h.
  flipped_ = t->up().y < 0.35f && speed < 2 ? flipped_ + dt : 0;
  // A car on its roof after a jump, or stuck on a kerb, is play, not a
  // fault: an info line. Leaving the world (above) should never happen.
  if (flipped_ >= flippedSeconds) {
    Log::Info("车辆翻倒，已自动复位");
    if (car) car->ResetUpright();
    flipped_ = stuck_ = 0;
    ++resets;
    return;
  }

  const bool pushing = car && car->engineRunning && (car->input.throttle > 0.5f || car->input.brake > 0.5f);
  stuck_ = pushing && speed < 0.3f && car->groundedWheels() < 3 ? stuck_ + dt : 0;
  if (stuck_ >= stuckSeconds) {
    Log::Info("车辆被卡住，已自动复位");
    // With a positive stuckSeconds, stuck_ reaches it only in a step where pushing held, so car is
    // not null.
    car->ResetUpright();
    flipped_ = stuck_ = 0;
    ++resets;
  }
}

}  // namespace racer
