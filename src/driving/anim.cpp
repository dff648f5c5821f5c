/*
 * Turns a choice of one of three ride heights into an enabled Animator with the matching bool held
 * true, and hands the same choice to the CarController on the parent element if there is one.
 */
#include "driving/anim.h"

#include "driving/car_controller.h"

namespace racer {

RACER_REGISTER(anim, c.Field("animator", &anim::animator); c.Field("anim1", &anim::anim1);
               c.Field("anim2", &anim::anim2); c.Field("anim3", &anim::anim3))

void anim::Awake() {
  if (!animator) animator = GetComponent<Animator>();
  if (animator) animator->SetEnabled(false);
  anim1 = false;
  anim2 = false;
}

void anim::Select(int k) {
  if (animator) animator->SetEnabled(true);
  anim1 = k == 1;
  anim2 = k == 2;
  anim3 = k == 3;
  // The car under this element rides at the chosen height.
  Transform* parent = transform()->parent();
  if (auto* car = parent ? parent->gameObject()->GetComponent<CarController>() : nullptr)
    car->SetSuspension(k == 1 ? SuspensionHeight::Normal : k == 2 ? SuspensionHeight::High : SuspensionHeight::Low);
}

void anim::Hold(int k) {
  if (!animator) return;
  animator->SetBool("anim1", k == 1);
  animator->SetBool("anim2", k == 2);
  animator->SetBool("anim3", k == 3);
}

// The bools are written again on each physics step, so a value changed elsewhere is put back; with
// no flag set the animator is left alone.
void anim::FixedUpdate() {
  if (anim1) Hold(1);
  if (anim2) Hold(2);
  if (anim3) Hold(3);
}

}  // namespace racer
