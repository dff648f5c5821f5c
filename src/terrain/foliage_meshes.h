// The low-poly meshes of the terrain's tree templates ("BigTree", "Tree"
// in assets/): a broad-leaved tree with a faceted crown and a fir of three
// stacked cones, flat-shaded with their colours in the vertices, about 8 m
// and 7 m tall, standing on their origin.
#pragma once
#include "engine/render/mesh.h"

namespace racer {

// Named meshes for the templates' MeshFilter.
inline constexpr const char* kBigTreeMesh = "Terrain/BigTree";
inline constexpr const char* kFirTreeMesh = "Terrain/Tree";

MeshPtr MakeBigTreeMesh();
MeshPtr MakeFirTreeMesh();
// Their shared material: white, a little gloss (the colours are the mesh's).
inline constexpr const char* kFoliageMaterial = "Terrain/Foliage";
// Registers both meshes and the material (once per engine: the registry
// ends with it); the templates name them.
void RegisterFoliageMeshes();

}  // namespace racer
