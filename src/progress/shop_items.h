// The item views of the shops. Shared states: 0 not owned, 1 owned,
// 2 owned and in use.
#pragma once
#include <string>

#include "engine/ui.h"

namespace racer {

// A skin or wear item: price and buy button, use button, in-use button.
class ShopItemView : public Component {
  RACER_CLASS(ShopItemView, Component)
  int32_t id = 0;  // its index in the panel's list
  int32_t price = 0;
  int32_t state = 0;
  Ref<GameObject> priceObj;
  Ref<Text> priceText;
  Ref<Button> buyBtn;
  Ref<Button> UseBtn;
  Ref<Button> UsedBtn;

  // Applies a state to the view; values other than 0, 1, 2 change nothing.
  void UpdateState(int32_t s);
};

// In SkinShopPanel: buy and use go to SkinShopPanel. ShopPanel's layout
// binds its own skin calls.
class SkinItem : public ShopItemView {
  RACER_CLASS(SkinItem, ShopItemView)
  void Awake() override;
};

// In ShopPanel's wear tab.
class WearItem : public ShopItemView {
  RACER_CLASS(WearItem, ShopItemView)
  void Awake() override;
};

// A skin unlocked by a watched video: 0 shows the unlock button, 1 the
// unlocked (use) button. `usedMark`, when the layout has one, marks state 2.
class UnlockSkinItem : public Component {
  RACER_CLASS(UnlockSkinItem, Component)
  int32_t id = 0;
  int32_t state = 0;
  Ref<Button> unlockBtn;
  Ref<Button> unlockedBtn;
  Ref<GameObject> usedMark;

  void Awake() override;
  void UpdateState(int32_t s);
};

// A weapon of the weapon shop: its model and its numbers, set in the layout.
class GunsItem : public Component {
  RACER_CLASS(GunsItem, Component)
  int32_t id = 0;
  std::string name;    // English
  std::string nameCh;  // Chinese
  int32_t price = 0;
  int32_t state = 0;
  float Damage = 0;
  float Accuracy = 0;
  float FireRate = 0;
  float Portablity = 0;
  float Bullets = 0;
};

}  // namespace racer
