/*
 * Multiplies a small yaw, scaled by frame time, onto the local rotation each update.
 */
#include "effects/rotate.h"

#include "engine/engine.h"

namespace racer {

RACER_REGISTER(Rotate, )

void Rotate::Update() {
  Transform* t = transform();
  t->SetLocalRotation(t->localRotation() * Quat::AngleAxis(10 * Engine::Get().time().deltaTime, {0, 1, 0}));
}

}  // namespace racer
