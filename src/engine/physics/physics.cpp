/*
 * Forwards the static calls of game code to the world that PhysicsWorld::Get() returns and keeps
 * no state of its own. The accessors on hits and contacts go through the collider reference, so
 * they give null once the collider is gone.
 */
#include "engine/physics/physics.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace racer {

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
  return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  // Filled and dropped: this form does the same search as the one that reports the hit.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore); }
// The world stores which layers touch, so the answer is turned round.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !PhysicsWorld::Get().LayersCollide(a, b); }
Vec3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(Vec3 g) { PhysicsWorld::Get().SetGravity(g); }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace racer
