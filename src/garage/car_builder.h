// Builds the cars of assets/Cars/cars.json as scene objects:
//
//   <name>                    the vehicle root: the drive puts its vehicle controller here
//   └─ Visual                 intermediate object
//      └─ Model               the rig (InitCar)
//         ├─ Body, Glass, Lamps, Neon (pulse animator), Plate (+ text)
//         ├─ WheelFL/FR/RL/RR  centred on the hubs, unrotated; tyre and rims (part group 4) below
//         ├─ parts of groups 1-3, 5-7, named "<Group>_<kind>" (exhaust flames below the pipes)
//         ├─ Signals          turn-signal lamps with their animator (hidden at start)
//         ├─ TUNING/Otvaranie/DoorL, DoorR   door animators (state "DoorL_Open", ...)
//         └─ CanvasOPENClose/DoorL, DoorR    the open/close markers
//
// Every car has its own materials, so a repaint touches only that car.
#pragma once
#include <vector>

#include "garage/car_design.h"
#include "garage/config_manager.h"

namespace racer {

class Engine;
class InitCar;

struct BuiltCar {
  GameObject* root = nullptr;
  InitCar* rig = nullptr;
  Transform* wheels[4] = {};  // front left, front right, rear left, rear right
};

BuiltCar BuildCar(Engine& engine, const CarDesign& design, Transform* parent = nullptr);
// Every car of the list, the first one active and the others inactive.
std::vector<BuiltCar> BuildCars(Engine& engine, const std::vector<CarDesign>& designs, Transform* parent = nullptr);
// The game's cars, from assets/Cars/cars.json.
std::vector<BuiltCar> BuildGameCars(Engine& engine, Transform* parent = nullptr);
CarList CarListOf(const std::vector<BuiltCar>& cars);

}  // namespace racer
