// The ground of a terrain for the physics: a height field on the terrain's
// object, kept in step with its heights. Put it next to a Terrain:
//
//   GameObject* g = engine.CreateObject("Terrain");
//   g->AddComponent<Terrain>();
//   g->AddComponent<TerrainCollider>();   // cars now stand on it
//
// The field is rebuilt whenever the terrain's heights change (checked every
// frame and before every physics step), so heights written by a generator
// in the middle of play take effect at the next step.
#pragma once
#include <cstdint>

#include "engine/gameobject.h"
#include "engine/object.h"

namespace racer {

class HeightFieldCollider;
class Terrain;

class TerrainCollider : public Component {
  RACER_CLASS(TerrainCollider, Component)
  float friction = 1;

  // The height field it keeps (added on waking), or null before that.
  HeightFieldCollider* heightField() const { return field_; }
  // Copies the terrain's heights into the field now if they changed.
  void Sync();

  void Awake() override;
  void Update() override { Sync(); }
  void FixedUpdate() override { Sync(); }

 private:
  HeightFieldCollider* field_ = nullptr;
  uint32_t syncedVersion_ = 0;
  const void* syncedData_ = nullptr;
  Vec3 syncedSize_{};
};

}  // namespace racer
