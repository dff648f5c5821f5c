// The suspension animator on a car's "SUSPENSIOONS" child: one of three
// ride-height animations ("anim1" normal, "anim2" up, "anim3" low) is
// selected by the drive's buttons and held every physics step. The car's
// vehicle controller on the root above follows the same choice, so the
// ride height is real and not only drawn.
#pragma once
#include "engine/animation/animator.h"
#include "engine/gameobject.h"

namespace racer {

class anim : public Component {
  RACER_CLASS(anim, Component)

  Ref<Animator> animator;  // the Animator of the same element when unset
  bool anim1 = false;
  bool anim2 = false;
  bool anim3 = false;

  void Anim1() { Select(1); }
  void Anim2() { Select(2); }
  void Anim3() { Select(3); }

  void Awake() override;
  void FixedUpdate() override;

 private:
  void Select(int k);
  void Hold(int k);
};

}  // namespace racer
