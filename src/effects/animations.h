// Three on-screen buttons that choose one of an animation controller's
// three animations through its boolean parameters "anim1", "anim2" and
// "anim3" (the same rule as the car's suspension animator, as buttons).
#pragma once
#include "engine/animation/animator.h"
#include "engine/gameobject.h"

namespace racer {

class animations : public Component {
  RACER_CLASS(animations, Component)
  Ref<Animator> animator;  // the Animator of the same object when unset
  bool anim1 = false;
  bool anim2 = false;
  bool anim3 = false;
  TexturePtr btnTexture;  // the buttons' picture

  void Awake() override;
  void OnGUI() override;
  // What pressing button k (1, 2 or 3) does.
  void Press(int k);

 private:
  void Hold(int k);
};

}  // namespace racer
