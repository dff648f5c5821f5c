#include "support/physics_steps.h"

namespace racer {
RACER_REGISTER(PhysicsDriver)
}  // namespace racer
