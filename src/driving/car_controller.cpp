/*
 * Drives a rigid body as a car on four downward rays instead of rolling wheel colliders. Each
 * physics step reads the pedals and steering from input, settles gear and throttle, then casts the
 * rays to get spring loads. Only when all four contacts are known are the tyre forces worked out,
 * because the car's mass and the engine's force are shared among the wheels that touch. Loads cap
 * the tyre forces through the grip. Compression, steering angle and spin are left in wheels_ and
 * steer_, from which the visible wheels are posed at the end.
 */
#include "driving/car_controller.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace racer {
namespace {

constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
// Where wheels go on a car that has no wheel objects (car-local, metres).
constexpr Vec3 kDefaultWheels[4] = {{-0.8f, 0.34f, 1.35f}, {0.8f, 0.34f, 1.35f}, {-0.8f, 0.34f, -1.35f},
                                    {0.8f, 0.34f, -1.35f}};
// Share of a tyre's sideways (or braking) slide taken out per step: all of
// it would fight the body's own turning and shake.
constexpr float kSlideCorrection = 0.5f;

// A step that would reach or pass the target lands exactly on it, so the value settles there
// instead of swinging around it.
float MoveTowards(float from, float to, float maxDelta) {
  if (std::fabs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

// Depth first: a child is tested before its own descendants, and those before the next sibling, so
// with duplicate names the first one met in that order wins. The root itself is not tested.
Transform* FindByName(Transform* root, const std::string& name) {
  for (Transform* c : root->children()) {
    if (c->gameObject()->name == name) return c;
    if (Transform* t = FindByName(c, name)) return t;
  }
  return nullptr;
}

}  // namespace

// An existing Rigidbody is reused. Trigger colliders do not count as solid because they stop
// nothing, so a car that carries only triggers still gets the box.
void CarController::Awake() {
  body_ = GetComponent<Rigidbody>();
  if (!body_) body_ = AddComponent<Rigidbody>();
  body_->mass = mass;
  body_->continuousCollision = true;
  bool solid = false;
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true))
    if (!c->isTrigger) solid = true;
  if (!solid) {
    auto* box = AddComponent<BoxCollider>();
    box->size = bodySize;
    box->center = bodyCenter;
  }
  body_->SetCenterOfMass(centerOfMass);
}

void CarController::Start() { FindWheels(); }

// Wheels assigned beforehand are kept; only empty slots are looked up by name. The rest pose is
// read from where the wheel objects stand now, so this has to run before UpdateWheelVisual moves
// them, or a steered or compressed pose would become the new rest.
void CarController::FindWheels() {
  Ref<Transform>* given[4] = {&wheelFL, &wheelFR, &wheelRL, &wheelRR};
  Quat inv = transform()->rotation().Inverse();
  for (int i = 0; i < 4; ++i) {
    if (!*given[i])
      if (Transform* t = FindByName(transform(), kWheelNames[i])) *given[i] = t;
    Wheel& w = wheels_[i];
    w.visual = *given[i];
    w.front = i < 2;
    w.driven = i >= 2;
    if (w.visual) {
      w.rest = transform()->InverseTransformPoint(w.visual->position());
      w.baseRotation = inv * w.visual->rotation();
    } else {
      w.rest = kDefaultWheels[i];
      // Puts the bottom of the tyre at car-local height 0 for whatever wheelRadius is set,
      // replacing the height in the table.
      w.rest.y = wheelRadius;
    }
  }
}

void CarController::StartEngine() {
  if (engineRunning) return;
  engineRunning = true;
  rpm_ = idleRPM;
  if (gear_ == 0) gear_ = 1;
}

void CarController::StopEngine() {
  engineRunning = false;
  driveThrottle_ = 0;
}

void CarController::CycleSuspension() {
  suspension = suspension == SuspensionHeight::Low    ? SuspensionHeight::Normal
               : suspension == SuspensionHeight::Normal ? SuspensionHeight::High
                                                        : SuspensionHeight::Low;
}

// A positive offset lowers the wheels relative to the body, which lifts the body. Going from
// Normal to High starts the rays 0.1 m lower, so the springs read 0.1 m more compression and push
// the car up over the next steps; nothing moves the body directly.
float CarController::rideHeightOffset() const {
  switch (suspension) {
    case SuspensionHeight::Low: return lowRideOffset;
    case SuspensionHeight::High: return highRideOffset;
    default: return 0;
  }
}

// Only the heading survives: yaw is taken from the forward vector's x and z, while pitch and roll
// are dropped. The lift of 1 m gives the wheels room to come down, and clearing both velocities
// keeps an earlier tumble from going on.
void CarController::ResetUpright() {
  Transform* t = transform();
  Vec3 f = t->forward();
  float yaw = std::atan2(f.x, f.z) * kRad2Deg;
  t->SetRotation(Quat::Euler({0, yaw, 0}));
  t->SetPosition(t->position() + Vec3{0, 1, 0});
  if (body_) {
    body_->SetVelocity({});
    body_->SetAngularVelocity({});
  }
}

float CarController::speedKmh() const { return body_ ? body_->velocity().Length() * 3.6f : 0; }

float CarController::forwardSpeed() const { return body_ ? Dot(body_->velocity(), transform()->forward()) : 0; }

int CarController::groundedWheels() const {
  return static_cast<int>(std::count_if(wheels_.begin(), wheels_.end(), [](const Wheel& w) { return w.grounded; }));
}

// ---- engine and gearbox -------------------------------------------------------------

// Automatic: up near the limiter, down when the engine would labour.
void CarController::UpdateGearbox(float wheelSpeed, float dt) {
  float wheelRpm = std::fabs(wheelSpeed) / (2 * kPi * wheelRadius) * 60;
  int gears = static_cast<int>(gearRatios.size());
  if (gears == 0) gearRatios = {1}, gears = 1;
  if (gear_ > gears) gear_ = gears;
  if (gear_ > 0) {
    float r = gearRatios[gear_ - 1] * finalDrive;
    // With the default values first gear turns the engine 13.12 times per wheel turn, so the 5850
    // rpm shift point comes near 57 km/h. Second gear then runs at about 3840 rpm, above the 2925
    // rpm where it would drop back. Neighbouring ratios must stay less than a factor of 2 apart
    // (0.9 / 0.45), or the box flips between them.
    if (wheelRpm * r > 0.9f * maxRPM && gear_ < gears) ++gear_;
    else if (gear_ > 1 && wheelRpm * r < 0.45f * maxRPM) --gear_;
  }
  float ratio = (gear_ > 0 ? gearRatios[gear_ - 1] : reverseRatio) * finalDrive;
  float target = 0;
  if (engineRunning) {
    // At a standstill the clutch slips: the engine revs with the throttle.
    float slipping = idleRPM + driveThrottle_ * (peakRPM - idleRPM) * 0.6f;
    // With the defaults, full throttle at a standstill aims for 900 + 3600 * 0.6 = 3060 rpm; once
    // the wheels turn the engine faster than that, they set the speed.
    target = std::clamp(std::max(wheelRpm * ratio, slipping), idleRPM, maxRPM);
  }
  rpm_ = MoveTowards(rpm_, target, 12000 * dt);
}

// Force at the road from the engine, over all driven wheels together.
float CarController::EngineForce() const {
  if (!engineRunning || driveThrottle_ <= 0) return 0;
  float ratio = (gear_ > 0 ? gearRatios[gear_ - 1] : reverseRatio) * finalDrive;
  float wheelRpm = std::fabs(forwardSpeed()) / (2 * kPi * wheelRadius) * 60;
  if (wheelRpm * ratio >= maxRPM) return 0;  // the limiter
  float r = std::clamp(rpm_, idleRPM, maxRPM);
  // Torque rises from 75% at idle to 100% at peakRPM and falls back to 75% at maxRPM. The max with
  // 1 avoids a division by zero when two of the speeds are set equal.
  float curve = r < peakRPM ? 0.75f + 0.25f * (r - idleRPM) / std::max(1.0f, peakRPM - idleRPM)
                            : 1.0f - 0.25f * (r - peakRPM) / std::max(1.0f, maxRPM - peakRPM);
  // Torque at the wheel divided by its radius gives force: 400 * 1 * 13.12 * 0.9 / 0.34 is about
  // 13900 N in first gear at peakRPM and full throttle.
  float f = engineTorque * curve * ratio * drivetrainEfficiency / wheelRadius * driveThrottle_;
  return gear_ > 0 ? f : -f;
}

// ---- the step -----------------------------------------------------------------------

void CarController::FixedUpdate() {
  if (!body_) return;
  const float dt = Engine::Get().time().fixedDeltaTime;
  Transform* t = transform();
  const Vec3 up = t->up(), carForward = t->forward();
  const Vec3 g = Physics::gravity();
  body_->mass = mass;

  // Pedals: the brake held at a standstill selects reverse, and throttle
  // held while rolling backwards selects drive again.
  float throttle = std::clamp(input.throttle, 0.0f, 1.0f);
  float brake = std::clamp(input.brake, 0.0f, 1.0f);
  if (!engineRunning && startEngineOnThrottle && throttle > 0.05f) StartEngine();
  float vForward = forwardSpeed();
  // The half metre per second of tolerance matters because braking takes out only a share of the
  // speed per step and may never reach exactly zero. In reverse the pedals swap roles: brake
  // drives and throttle brakes, until the car is slow enough for first gear.
  if (gear_ < 0 && throttle > 0.05f && vForward > -0.5f) gear_ = 1;
  else if (gear_ > 0 && engineRunning && brake > 0.05f && throttle <= 0.05f && vForward < 0.5f) gear_ = -1;
  driveThrottle_ = engineRunning ? (gear_ > 0 ? throttle : brake) : 0;
  float braking = gear_ > 0 ? brake : throttle;

  float speed = speedKmh();
  // At 80 km/h, halfway to the default steerFadeSpeed, the limit is halfway between 34 and 7
  // degrees: 20.5.
  float limit = Lerp(maxSteerAngle, highSpeedSteerAngle, Clamp01(speed / std::max(1.0f, steerFadeSpeed)));
  steer_ = MoveTowards(steer_, std::clamp(input.steer, -1.0f, 1.0f) * limit, steerSpeed * dt);

  // Suspension: each wheel's spring holds a quarter of the car at the ride height.
  const float quarter = mass / 4;
  const float omega = 2 * kPi * springFrequency;
  // Stiffness follows from the wanted bounce frequency, so it scales with mass. For 1200 kg and
  // 1.6 Hz, k is about 30300 N/m; under gravity of 9.81 the preload is then about 0.097 m, the
  // squeeze that carries 300 kg with compression at 0.
  const float k = quarter * omega * omega;
  const float c = 2 * damping * std::sqrt(k * quarter);
  const float preload = quarter * g.Length() / k;
  const float reach = 2 * suspensionTravel + wheelRadius;
  const Vec3 ride = up * rideHeightOffset();

  struct Contact {
    bool hit = false;
    Vec3 point, normal;
    float load = 0;
  };
  std::array<Contact, 4> contacts;
  PhysicsWorld& world = PhysicsWorld::Get();
  for (int i = 0; i < 4; ++i) {
    Wheel& w = wheels_[i];
    Vec3 top = t->TransformPoint(w.rest) - ride + up * suspensionTravel;
    RaycastHit hit;
    w.grounded = world.Raycast(top, -up, hit, reach, wheelLayerMask, QueryTriggers::Ignore, body_);
    if (!w.grounded) {
      w.compression = -suspensionTravel;
      continue;
    }
    float centreDrop = hit.distance - wheelRadius;  // from the top of the travel
    // With the defaults the ray reaches 0.64 m. A hit at 0.49 m means centreDrop 0.15 and
    // compression 0, the ride height; a hit at 0.64 m means full droop, -0.15.
    w.compression = std::clamp(suspensionTravel - centreDrop, -suspensionTravel, suspensionTravel);
    // The damper works on how fast the body moves along the strut there
    // (a difference of compressions would kick on the first touch).
    float closing = -Dot(body_->GetPointVelocity(hit.point), up);
    float force = k * (w.compression + preload) + c * closing;
    if (centreDrop < 0) force += 10 * k * -centreDrop;  // bottomed out: the bump stop
    // Near full droop the spring term turns negative; the load is cut at zero because the ground
    // can push the car but not pull it down.
    contacts[i] = {true, hit.point, hit.normal, std::max(0.0f, force)};
  }

  int grounded = 0, drivenGrounded = 0, braked = 0;
  float brakeAt[4];
  for (int i = 0; i < 4; ++i) {
    brakeAt[i] = braking * brakeForce / 4 + (input.handbrake && !wheels_[i].front ? handbrakeForce / 2 : 0);
    if (!contacts[i].hit) continue;
    ++grounded;
    if (wheels_[i].driven) ++drivenGrounded;
    if (brakeAt[i] > 0) ++braked;
  }

  // The gearbox goes first because EngineForce reads the gear and rpm it has just set; it in turn
  // needs the driveThrottle_ chosen above.
  UpdateGearbox(vForward, dt);
  float engine = EngineForce();
  Vec3 com = body_->worldCenterOfMass();
  slip_ = 0;
  for (int i = 0; i < 4; ++i) {
    Wheel& w = wheels_[i];
    const Contact& ct = contacts[i];
    if (!ct.hit) continue;
    Vec3 n = ct.normal;
    Vec3 heading = w.front ? Quat::AngleAxis(steer_, up) * carForward : carForward;
    Vec3 fwd = (heading - n * Dot(heading, n)).Normalized();
    Vec3 side = Cross(n, fwd).Normalized();
    Vec3 v = body_->GetPointVelocity(ct.point);
    float vLong = Dot(v, fwd), vLat = Dot(v, side);

    // Sideways the tyre stops the slide and holds against the slope.
    float mLat = mass / grounded;
    // Each touching wheel answers for an equal share of the mass. The first term removes half of
    // the sideways speed in one step, the second cancels gravity's pull along the tyre's side
    // direction, so a parked car does not creep down a cross slope.
    float lateral = -(vLat * mLat / dt * kSlideCorrection + mLat * Dot(g, side));
    // Along the car: the engine, the brakes (which also hold the car still
    // on a slope), and rolling resistance.
    float longitudinal = w.driven && drivenGrounded > 0 ? engine / drivenGrounded : 0;
    if (brakeAt[i] > 0) {
      float mLong = mass / braked;
      float hold = -(vLong * mLong / dt * kSlideCorrection + mLong * Dot(g, fwd));
      // The clamp lets the brakes give only what is needed to stop, up to their strength; applying
      // full force regardless would push a nearly stopped car the other way.
      longitudinal += std::clamp(hold, -brakeAt[i], brakeAt[i]);
    }
    float roll = rollingResistance * ct.load;
    longitudinal += std::clamp(-vLong * mLat / dt * kSlideCorrection, -roll, roll);

    // The friction ellipse: the tyre gives no more than its grip allows.
    float maxLong = grip * ct.load;
    float maxLat = grip * ct.load * (input.handbrake && !w.front ? handbrakeGrip : 1.0f);
    float used = std::sqrt(std::pow(longitudinal / std::max(maxLong, 1e-3f), 2.0f) +
                           std::pow(lateral / std::max(maxLat, 1e-3f), 2.0f));
    // Both parts shrink by the same factor, so the force keeps its direction. Sliding sideways at
    // 1 m/s with four wheels down and a 0.02 s step asks for 7500 N; a tyre loaded with 2943 N
    // gives 3237 N, so used is about 2.3 and the tyre counts as slipping.
    if (used > 1) {
      longitudinal /= used;
      lateral /= used;
      slip_ = std::max(slip_, std::fabs(vLat));
    }
    // Raises the point of attack towards the height of the centre of mass, which shortens the
    // lever that rolls and pitches the car. With the centre 0.45 m above the road, 0.6 leaves a
    // lever of 0.18 m.
    Vec3 at = ct.point + up * (Dot(com - ct.point, up) * antiRoll);
    body_->AddForceAtPosition(n * ct.load, ct.point);
    body_->AddForceAtPosition(fwd * longitudinal + side * lateral, at);
    w.spin += vLong / wheelRadius * dt * kRad2Deg;
  }
  for (Wheel& w : wheels_) {
    if (!w.grounded && w.driven && driveThrottle_ > 0) w.spin += driveThrottle_ * 1200 * dt;
    UpdateWheelVisual(w);
  }

  Vec3 v = body_->velocity();
  // Scaling the velocity by its own length makes drag grow with the square of speed and point
  // against the motion: 1620 N at 60 m/s.
  body_->AddForce(v * (-airDrag * v.Length()));
  if (input.boost && engineRunning && grounded > 0) body_->AddForce(carForward * nitrogenForce);
}

void CarController::UpdateWheelVisual(Wheel& w) const {
  if (!w.visual) return;
  Transform* t = transform();
  Vec3 local = w.rest - Vec3{0, rideHeightOffset(), 0} + Vec3{0, w.compression, 0};
  Quat turn = w.front ? Quat::AngleAxis(steer_, {0, 1, 0}) : Quat{};
  // Wrapping keeps the angle small, so float precision does not fade on a long drive.
  w.spin = std::fmod(w.spin, 360.0f);
  w.visual->SetPosition(t->TransformPoint(local));
  // Read right to left: the wheel's modelled orientation, then roll about the axle, then steering,
  // then the car's rotation. Rolling before steering keeps the axle turning with the steered
  // wheel.
  w.visual->SetRotation(t->rotation() * turn * Quat::AngleAxis(w.spin, {1, 0, 0}) * w.baseRotation);
}

// The registration leaves out wheelLayerMask, input and the private step state; a new tuning field
// has to be added here by hand.
RACER_REGISTER(CarController, c.Field("mass", &CarController::mass);
               c.Field("centerOfMass", &CarController::centerOfMass);
               c.Field("bodySize", &CarController::bodySize); c.Field("bodyCenter", &CarController::bodyCenter);
               c.Field("airDrag", &CarController::airDrag);
               c.Field("rollingResistance", &CarController::rollingResistance);
               c.Field("engineTorque", &CarController::engineTorque); c.Field("idleRPM", &CarController::idleRPM);
               c.Field("peakRPM", &CarController::peakRPM); c.Field("maxRPM", &CarController::maxRPM);
               c.Field("gearRatios", &CarController::gearRatios);
               c.Field("reverseRatio", &CarController::reverseRatio);
               c.Field("finalDrive", &CarController::finalDrive);
               c.Field("drivetrainEfficiency", &CarController::drivetrainEfficiency);
               c.Field("startEngineOnThrottle", &CarController::startEngineOnThrottle);
               c.Field("brakeForce", &CarController::brakeForce);
               c.Field("handbrakeForce", &CarController::handbrakeForce);
               c.Field("maxSteerAngle", &CarController::maxSteerAngle);
               c.Field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle);
               c.Field("steerFadeSpeed", &CarController::steerFadeSpeed);
               c.Field("steerSpeed", &CarController::steerSpeed);
               c.Field("wheelRadius", &CarController::wheelRadius);
               c.Field("suspensionTravel", &CarController::suspensionTravel);
               c.Field("springFrequency", &CarController::springFrequency);
               c.Field("damping", &CarController::damping); c.Field("grip", &CarController::grip);
               c.Field("handbrakeGrip", &CarController::handbrakeGrip);
               c.Field("antiRoll", &CarController::antiRoll);
               c.Field("lowRideOffset", &CarController::lowRideOffset);
               c.Field("highRideOffset", &CarController::highRideOffset);
               c.Field("nitrogenForce", &CarController::nitrogenForce);
               c.Field("wheelFL", &CarController::wheelFL); c.Field("wheelFR", &CarController::wheelFR);
               c.Field("wheelRL", &CarController::wheelRL); c.Field("wheelRR", &CarController::wheelRR);
               c.Field("engineRunning", &CarController::engineRunning);
               c.Field("suspension", &CarController::suspension))

}  // namespace racer
