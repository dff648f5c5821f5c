/*
 * Works out the camera's place anew in each LateUpdate. Place eases a yaw towards the target's
 * heading, eases the position towards a point behind that yaw, then corrects it for walls and for
 * the ground, in that order. The placed_ flag decides between easing and jumping: it is false
 * until the first placement and again after SetTarget.
 */
#include "driving/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace racer {
namespace {

float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return d;
}

// The body a target moves with: its own colliders never block the view.
Rigidbody* BodyOf(Transform* t) {
  // Climbs from the target itself through its parents, and the nearest body wins.
  for (; t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

}  // namespace

void FollowCamera::SetTarget(Transform* t) {
  target = t;
  // The next LateUpdate then jumps to the new target instead of gliding across from the old one.
  placed_ = false;
}

void FollowCamera::Snap() { Place(0, true); }

void FollowCamera::LateUpdate() { Place(Engine::Get().time().deltaTime, !placed_); }

void FollowCamera::Place(float dt, bool snap) {
  // placed_ stays false here, so the first frame that has a target snaps.
  if (!target) return;
  Transform* t = target.get();
  Vec3 f = t->forward();
  // Heading 0 is along +z and 90 along +x. Only this yaw is used, so the car's pitch and roll do
  // not tilt the camera.
  float heading = std::atan2(f.x, f.z) * kRad2Deg;
  if (snap) yaw_ = heading;
  else yaw_ += DeltaAngle(yaw_, heading) * Clamp01(1 - std::exp(-rotationDamping * dt));

  Quat turn = Quat::AngleAxis(yaw_, {0, 1, 0});
  Vec3 pivot = t->position() + Vec3{0, lookHeight, 0};
  Vec3 wanted = t->position() + turn * Vec3{0, height, -distance};
  Vec3 now = transform()->position();
  // The exponential keeps the easing independent of frame rate: with damping 6, a frame of 1/60 s
  // covers about 9.5% of the gap, and two half frames cover the same.
  Vec3 pos = snap ? wanted : Lerp(now, wanted, Clamp01(1 - std::exp(-damping * dt)));

  PhysicsWorld& world = PhysicsWorld::Get();
  const Rigidbody* own = BodyOf(t);
  // A wall between the car and the camera: come in front of it.
  RaycastHit hit;
  Vec3 toCamera = pos - pivot;
  float reach = toCamera.Length();
  // The camera stops 0.3 short of the wall but at least 0.3 from the pivot: a hit at 4 puts it at
  // 3.7, a hit at 0.4 at 0.3.
  if (reach > 1e-3f &&
      world.Raycast(pivot, toCamera, hit, reach, obstacleMask, QueryTriggers::Ignore, own))
    pos = pivot + toCamera.Normalized() * std::max(0.3f, hit.distance - 0.3f);
  // Never under the ground: look down from above the camera.
  Vec3 above{pos.x, std::max(pos.y, pivot.y) + 50, pos.z};
  if (world.Raycast(above, {0, -1, 0}, hit, 200, obstacleMask, QueryTriggers::Ignore, own))
    pos.y = std::max(pos.y, hit.point.y + groundClearance);

  // The corrected position is stored, so the next frame eases on from it.
  transform()->SetPosition(pos);
  Vec3 look = pivot + turn * Vec3{0, 0, lookAhead};
  if ((look - pos).Length() > 1e-3f) transform()->LookAt(look);
  placed_ = true;
}

RACER_REGISTER(FollowCamera, c.Field("target", &FollowCamera::target); c.Field("distance", &FollowCamera::distance);
               c.Field("height", &FollowCamera::height); c.Field("damping", &FollowCamera::damping);
               c.Field("rotationDamping", &FollowCamera::rotationDamping);
               c.Field("lookAhead", &FollowCamera::lookAhead); c.Field("lookHeight", &FollowCamera::lookHeight);
               c.Field("groundClearance", &FollowCamera::groundClearance))

}  // namespace racer
