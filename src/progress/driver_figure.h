// The driver as scene objects: the character model's rig of bones with its
// pieces as meshes, the wears at their places (shown while worn), and an
// animator with the states "Idle", "Walk" and "Wave" (Animation/Driver).
//
//   GameObject* d = BuildDriverFigure(engine, "Driver", parent);  // dressed from the store
//   d->GetComponent<DriverFigure>()->Wave();
//
// With `dressFromStore` the figure wears what the shops say is in use (the
// skin last put in use, of any line, and the outfit shop's wear) and
// changes the moment an item is bought or put in use.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/gameobject.h"
#include "engine/render.h"
#include "engine/signal.h"
#include "progress/driver_model.h"

namespace racer {

class DriverFigure : public Component {
  RACER_CLASS(DriverFigure, Component)
  bool dressFromStore = true;
  int32_t skinLine = 1;  // 0 the skin shop's line, 1 the outfit shop's, 2 the free skins
  int32_t skinId = 0;
  int32_t wearId = -1;  // Wear: 0 helmet, 1 gloves, 2 jacket, 3 goggles, 4 balloon, 5 shaker; -1 none
  std::string look;     // "<line>/<skin>/<wear>", what it wears now (automation reads it)
  Ref<Animator> animator;

  void Awake() override;
  void OnDestroy() override;

  // Puts on skin `skin` of `line` and wear `wear` (-1: none); values out of
  // range are logged and fall back to the line's first skin, no wear.
  void Dress(int32_t line, int32_t skin, int32_t wear);
  void DressFromStore();
  void SetWalking(bool walking);
  void Wave();

  // How many faces of each wear are shown: tests and automation see what a
  // render would.
  bool Wearing(int32_t wear) const;

 private:
  void Build();
  MaterialPtr MaterialOf(uint32_t rgb);
  std::array<Ref<Transform>, driver::kBones> bones_;
  std::vector<Ref<GameObject>> body_;                      // one per body piece
  std::array<std::vector<Ref<GameObject>>, driver::kWears> wears_;
  std::map<uint32_t, MaterialPtr> materials_;              // one per colour
  Connection storeChanges_;
  bool built_ = false;
};

// A figure under `parent` (or at the root), dressed from the store.
GameObject* BuildDriverFigure(Engine& engine, const std::string& name, Transform* parent = nullptr);

// What the store says the driver wears: line, skin and wear (-1 none).
struct DriverLook {
  int32_t line = 1, skin = 0, wear = -1;
};
DriverLook StoredDriverLook();

}  // namespace racer
