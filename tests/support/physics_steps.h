// Until the engine steps the physics world itself, tests step it from a
// component's FixedUpdate, so that time scale and the fixed step apply.
#pragma once
#include "engine/engine.h"
#include "engine/physics/physics_world.h"

namespace racer {

class PhysicsDriver : public Component {
  RACER_CLASS(PhysicsDriver, Component)
  void FixedUpdate() override { PhysicsWorld::Get().Step(Engine::Get().time().fixedDeltaTime); }
};

inline void StepPhysicsWithFrames(Engine& engine) {
  engine.CreateObject("PhysicsDriver")->AddComponent<PhysicsDriver>();
}

}  // namespace racer
