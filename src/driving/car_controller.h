// The car: a rigid body on four ray-cast wheels. Engine on and off, an
// automatic gearbox with an RPM model, throttle, brake and reverse,
// steering that narrows with speed, handbrake, spring-and-damper suspension
// with three ride heights, tyre grip, and a nitrogen boost. Whoever drives
// (keyboard, game controller, on-screen pedals, automation) fills `input`.
#pragma once
#include <array>
#include <vector>

#include "engine/gameobject.h"
#include "engine/physics/physics.h"

namespace racer {

class Rigidbody;

// What the driver asks for this step.
struct VehicleInput {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1; held at a standstill it drives backwards
  float steer = 0;     // -1 full left .. 1 full right
  bool handbrake = false;
  bool boost = false;
};

enum class SuspensionHeight : int32_t { Low, Normal, High };
RACER_ENUM(SuspensionHeight, {{0, "Low"}, {1, "Normal"}, {2, "High"}})

class CarController : public Component {
  RACER_CLASS(CarController, Component)

  // ---- tuning: body ----
  float mass = 1200;                      // kg
  Vec3 centerOfMass{0, 0.45f, 0.05f};     // local; low keeps it on its wheels
  Vec3 bodySize{1.8f, 0.9f, 4.1f};        // the box collider added when the car has none
  Vec3 bodyCenter{0, 0.8f, 0};
  float airDrag = 0.45f;                  // N per (m/s)^2
  float rollingResistance = 0.015f;       // of each wheel's load
  // ---- tuning: engine and gearbox ----
  float engineTorque = 400;               // N m at peakRPM; the boost may scale it
  float idleRPM = 900;
  float peakRPM = 4500;
  float maxRPM = 6500;                    // the limiter: top speed in top gear
  std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
  float reverseRatio = 3.0f;
  float finalDrive = 4.1f;
  float drivetrainEfficiency = 0.9f;
  bool startEngineOnThrottle = true;      // throttle with the engine off starts it
  // ---- tuning: brakes and steering ----
  float brakeForce = 9000;                // N over all four wheels at full brake
  float handbrakeForce = 7000;            // N over the rear wheels
  float maxSteerAngle = 34;               // degrees, standing still
  float highSpeedSteerAngle = 7;          // degrees, at steerFadeSpeed and above
  float steerFadeSpeed = 160;             // km/h
  float steerSpeed = 160;                 // degrees per second the wheels turn
  // ---- tuning: wheels, tyres, suspension ----
  float wheelRadius = 0.34f;
  float suspensionTravel = 0.15f;         // metres each way from the ride height
  float springFrequency = 1.6f;           // Hz of the body bouncing on its springs
  float damping = 0.45f;                  // of critical
  float grip = 1.1f;                      // tyre friction coefficient
  float handbrakeGrip = 0.45f;            // share of the rear tyres' side grip with the handbrake on
  float antiRoll = 0.6f;                  // 0: tyre forces at the road, 1: at the centre of mass
  float lowRideOffset = -0.07f;           // metres from the normal ride height
  float highRideOffset = 0.1f;
  float nitrogenForce = 5000;             // N pushing forwards while boosting
  uint32_t wheelLayerMask = Physics::kDefaultRaycastLayers;
  // Wheel objects, found by name under the car when unset.
  Ref<Transform> wheelFL, wheelFR, wheelRL, wheelRR;

  // ---- state ----
  VehicleInput input;
  bool engineRunning = false;
  SuspensionHeight suspension = SuspensionHeight::Normal;

  void StartEngine();
  void StopEngine();
  void ToggleEngine() { engineRunning ? StopEngine() : StartEngine(); }
  void SetSuspension(SuspensionHeight h) { suspension = h; }
  void CycleSuspension();  // low -> normal -> high -> low
  // Stands the car on its wheels where it is, still: for a car on its roof.
  void ResetUpright();

  float rpm() const { return rpm_; }
  int gear() const { return gear_; }       // 1.. forwards, -1 reverse
  float speedKmh() const;                  // how fast, any direction
  float forwardSpeed() const;              // m/s along the car, negative backwards
  float steerAngle() const { return steer_; }  // degrees, positive right
  int groundedWheels() const;
  float tyreSlip() const { return slip_; } // m/s of the fastest sliding tyre, for tyre sounds
  float rideHeightOffset() const;          // of the current preset
  Rigidbody* body() const { return body_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  struct Wheel {
    Ref<Transform> visual;
    Vec3 rest{};           // centre at the normal ride height, car-local
    Quat baseRotation{};
    bool front = false, driven = false;
    float compression = 0; // metres up from the ride height
    bool grounded = false;
    float spin = 0;        // degrees
  };
  void FindWheels();
  void UpdateGearbox(float wheelSpeed, float dt);
  float EngineForce() const;
  void UpdateWheelVisual(Wheel& w) const;

  Rigidbody* body_ = nullptr;
  std::array<Wheel, 4> wheels_{};
  float rpm_ = 0;
  int gear_ = 1;
  float steer_ = 0;
  float slip_ = 0;
  float driveThrottle_ = 0;  // throttle after reverse and brake are sorted out
};

}  // namespace racer
