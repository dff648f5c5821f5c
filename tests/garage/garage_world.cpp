/*
 * Registers FakeVehicle with the engine, exposing its torque as the field engineTorque.
 */
#include "garage_world.h"

namespace racer {
RACER_REGISTER(FakeVehicle, c.Field("engineTorque", &FakeVehicle::torque))
}  // namespace racer
