// A procedural low-poly sports car: body with wheel arches, cabin with
// framed windows, four wheels with five-spoke rims, head and tail lights,
// side mirrors and a neon strip with its glow on the ground.
//
// Its surfaces are separate shared materials, so that paint controls can
// recolour the body, rims, glass and neon of every car drawn with them.
#pragma once
#include <vector>

#include "engine/render.h"

namespace racer {

class Engine;

struct CarMaterials {
  MaterialPtr body;        // "Racer/CarPaint": main colour, "_ReflectionColor", "_ReflectionStrength"
  MaterialPtr rims;        // "Racer/CarPaint", silver by default
  MaterialPtr glass;       // "Racer/Glass": alpha is the opacity
  MaterialPtr lights;      // headlights, "Racer/Unlit"
  MaterialPtr tailLights;  // "Racer/Unlit"
  MaterialPtr neon;        // "Racer/Neon": strip and glow
  MaterialPtr tyres;       // "Racer/Standard"
  MaterialPtr trim;        // grille, arches, window surrounds: "Racer/Standard"
};

struct CarStyle {
  Color body = Color::Hex(0xD7262E);
  Color rims = Color::Hex(0xC9CDD2);
  Color glass = Color(0.10f, 0.13f, 0.17f, 0.6f);
  Color neon = Color::Hex(0x19E3FF);
  float metallic = 0.35f;  // written as the grey of "_ReflectionColor"
  float gloss = 0.7f;      // "_ReflectionStrength"
};

CarMaterials MakeCarMaterials(const CarStyle& style = {});

struct CarModel {
  GameObject* root = nullptr;  // "Car": faces +z, wheels on the ground at y = 0
  CarMaterials materials;
  std::vector<GameObject*> wheels;  // front left, front right, rear left, rear right
};

// The meshes are made once per engine and shared by every car built.
CarModel BuildCarModel(Engine& engine, const CarMaterials& materials, Transform* parent = nullptr);
inline CarModel BuildCarModel(Engine& engine, Transform* parent = nullptr) {
  return BuildCarModel(engine, MakeCarMaterials(), parent);
}

// Dimensions the scene may need (metres).
constexpr float kCarLength = 4.36f;
constexpr float kCarWheelRadius = 0.34f;

}  // namespace racer
