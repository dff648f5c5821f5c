/*
 * Builds a fresh VehicleInput each frame from devices and held pedals and hands it to the car
 * whole, so nothing carries over from the previous frame. Toggling the engine is a direct call
 * instead.
 */
#include "driving/vehicle_input.h"

#include <algorithm>

#include "driving/car_controller.h"
#include "engine/engine.h"

namespace racer {

CarController* CarInput::Car() {
  if (!car) car = GetComponent<CarController>();
  return car.get();
}

void CarInput::PressPower() {
  if (Car()) car->ToggleEngine();
}

void CarInput::Update() {
  if (!Car()) return;
  Input& in = Engine::Get().input();
  float vertical = readDevices ? in.GetAxis("Vertical") : 0;
  float horizontal = readDevices ? in.GetAxis("Horizontal") : 0;
  VehicleInput v;
  // The stronger source wins: an axis at 0.4 with the pedal held gives 1. An axis at -0.6 gives
  // throttle 0 and brake 0.6.
  v.throttle = std::max(std::clamp(vertical, 0.0f, 1.0f), held(Pedal::Throttle) ? 1.0f : 0.0f);
  v.brake = std::max(std::clamp(-vertical, 0.0f, 1.0f), held(Pedal::Brake) ? 1.0f : 0.0f);
  float pedals = (held(Pedal::Right) ? 1.0f : 0.0f) - (held(Pedal::Left) ? 1.0f : 0.0f);
  // Left and Right held together cancel out; axis 0.5 plus Right makes 1.5, clamped to 1.
  v.steer = std::clamp(horizontal + pedals, -1.0f, 1.0f);
  v.handbrake = held(Pedal::Handbrake) || (readDevices && in.GetButton("Handbrake"));
  v.boost = held(Pedal::Boost) || (readDevices && in.GetButton("Nitrogen"));
  if (readDevices && in.GetButtonDown("Engine")) car->ToggleEngine();
  car->input = v;
}

// A car left without a driver lets go of the pedals.
void CarInput::OnDisable() {
  // Otherwise a pedal still held here would press again once Update resumes.
  held_ = {};
  if (Car()) car->input = {};
}

RACER_REGISTER(CarInput, c.Field("car", &CarInput::car); c.Field("readDevices", &CarInput::readDevices))

}  // namespace racer
