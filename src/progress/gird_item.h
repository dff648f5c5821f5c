// The nine-grid's cells: a cell with its cover, and the prize picture under it.
#pragma once
#include "engine/ui.h"

namespace racer {

class GirdItem : public Component {
  RACER_CLASS(GirdItem, Component)
  int32_t id = 0;
  int32_t state = 0;  // 0 closed, 1 opened
  Ref<GameObject> box;  // the cover

  void UpdateState(int32_t s);
};

class GirdImg : public Component {
  RACER_CLASS(GirdImg, Component)
  int32_t id = 0;
  int32_t type = 1;  // 1 coins, 2 brawns
  int32_t state = 0;
  Ref<Image> reward;

  void InitItem();
  void ShowImg();  // grows the picture to full size over 1 s of real time
};

}  // namespace racer
