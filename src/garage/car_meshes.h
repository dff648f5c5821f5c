// The meshes of one car, made from its data. Each is made once per car and
// kind, named "Cars/<car>/<piece>", and shared by every copy of that car.
#pragma once
#include <string>
#include <vector>

#include "engine/render.h"
#include "garage/car_design.h"

namespace racer {

// Submeshes of the body and of every part, in this order of materials.
enum CarSub { kSubPaint = 0, kSubTrim = 1, kSubChrome = 2, kSubLamp = 3, kCarSubs = 4 };
// Submeshes of the lamp mesh.
enum LampSub { kSubHead = 0, kSubTail = 1 };

MeshPtr CarBodyMesh(const CarDesign& car);    // paint, trim
MeshPtr CarGlassMesh(const CarDesign& car);
MeshPtr CarLampMesh(const CarDesign& car);    // head, tail
MeshPtr CarNeonMesh(const CarDesign& car);    // strips and a glow fading on the ground
// A door hanging on its front hinge at the origin; side -1 left, +1 right.
MeshPtr CarDoorMesh(const CarDesign& car, float side);
MeshPtr CarTyreMesh(const CarDesign& car);    // on the x axis, facing +x
MeshPtr CarRimMesh(const CarDesign& car, const std::string& kind);  // chrome, trim; facing +x
MeshPtr CarPlateMesh(const CarDesign& car);   // trim frame, a white face (lamp)
// A part of group 1-3 or 5-7 (not wheels); null for a kind without shape.
MeshPtr CarPartMesh(const CarDesign& car, int group, const std::string& kind);
// Where the nitrogen flames of an exhaust kind leave its pipes, and the
// direction they blow.
std::vector<Vec3> ExhaustTips(const CarDesign& car, const std::string& kind, Vec3* direction);
MeshPtr FlameMesh();  // a cone along +z, 1 long

// Door geometry shared by the mesh and the rig.
struct DoorFrame {
  float zFront, zRear, yBottom, yTop;
};
DoorFrame DoorOf(const CarDesign& car);

}  // namespace racer
