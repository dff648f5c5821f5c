// The meshes of one car, made from its data. Each is made once per car and
// kind, named "Cars/<car>/<piece>", and shared by every copy of that car.
#pragma once
#include <string>
#include <vector>

#include "engine/render.h"
#include "garage/car_spec.h"

namespace racer {

// Submeshes of the body and of every part, in this order of materials.
enum CarSub { kSubPaint = 0, kSubTrim = 1, kSubChrome = 2, kSubLamp = 3, kCarSubs = 4 };
// Submeshes of the lamp mesh.
enum LampSub { kSubHead = 0, kSubTail = 1 };

MeshPtr CarBodyMesh(const CarSpec& car);    // paint, trim
MeshPtr CarGlassMesh(const CarSpec& car);
MeshPtr CarLampMesh(const CarSpec& car);    // head, tail
MeshPtr CarNeonMesh(const CarSpec& car);    // strips and a glow fading on the ground
// A door hanging on its front hinge at the origin; side -1 left, +1 right.
MeshPtr CarDoorMesh(const CarSpec& car, float side);
MeshPtr CarTyreMesh(const CarSpec& car);    // on the x axis, facing +x
MeshPtr CarRimMesh(const CarSpec& car, const std::string& kind);  // chrome, trim; facing +x
MeshPtr CarPlateMesh(const CarSpec& car);   // trim frame, a white face (lamp)
// A part of group 1-3 or 5-7 (not wheels); null for a kind without shape.
MeshPtr CarPartMesh(const CarSpec& car, int group, const std::string& kind);
// Where the nitrogen flames of an exhaust kind leave its pipes, and the
// direction they blow.
std::vector<Vec3> ExhaustTips(const CarSpec& car, const std::string& kind, Vec3* direction);
MeshPtr FlameMesh();  // a cone along +z, 1 long

// Door geometry shared by the mesh and the rig.
struct DoorFrame {
  float zFront, zRear, yBottom, yTop;
};
DoorFrame DoorOf(const CarSpec& car);

}  // namespace racer
