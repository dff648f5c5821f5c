// What game code asks of physics: ray casts, layers and the collision
// matrix, gravity, and the opt-in listener for contacts and triggers.
// Units are metres, kilograms and seconds; y is up. The world is stepped
// once per fixed step (0.02 s of game time) after the components'
// FixedUpdate, so time scale 0 stops it and 0.1 runs a tenth of the steps.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace racer {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Layers the engine itself gives a meaning; the others are the game's.
namespace Layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kCount = 32;
}  // namespace Layers

struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  // the body the collider moves with, if any
  GameObject* gameObject() const;  // the collider's object; null when gone
  Transform* transform() const;
};

// Whether ray casts see trigger volumes.
enum class QueryTriggers { Collide, Ignore };

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << Layers::kIgnoreRaycast);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The closest collider along the ray within maxDistance whose object's
  // layer is in layerMask. A zero direction or a negative or NaN length
  // hits nothing.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);

  // The collision matrix: which layers touch. Every pair does at start.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  static Vec3 gravity();
  static void SetGravity(Vec3 g);
  // Pushes objects moved by code to the physics world now (the step does it
  // anyway); ray casts after a teleport in the same frame want it.
  static void SyncTransforms();
};

// A contact between two solid colliders, as one side hears it.
struct Collision {
  Ref<Collider> collider;     // the other side
  Ref<Rigidbody> rigidbody;   // the other side's body, if any
  Vec3 point{};
  Vec3 normal{};              // pointing towards the side that hears it
  Vec3 relativeVelocity{};    // of the other side, relative to this one
  GameObject* gameObject() const;
};

// A component that also derives from PhysicsListener hears the contacts of
// the colliders on its object, and, on a Rigidbody's object, those of every
// collider that moves with that body. Events arrive after the physics step
// in which they began, lasted or ended.
class PhysicsListener {
 public:
  virtual ~PhysicsListener() = default;
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
};

}  // namespace racer
