/*
 * Button presses only set flags; each OnGUI pass then writes the flagged choice to the animator's
 * parameters. The animator stays disabled from Awake until the first press.
 */
#include "effects/animations.h"

#include "engine/engine.h"
#include "engine/ui.h"

namespace racer {

RACER_REGISTER(animations, c.Field("animator", &animations::animator); c.Field("anim1", &animations::anim1);
               c.Field("anim2", &animations::anim2); c.Field("anim3", &animations::anim3))

void animations::Awake() {
  if (!animator) animator = GetComponent<Animator>();
  if (animator) animator->SetEnabled(false);
  anim1 = false;
  anim2 = false;
}

void animations::Press(int k) {
  if (animator) animator->SetEnabled(true);
  // At most one flag remains true, so a new choice replaces the old one.
  anim1 = k == 1;
  anim2 = k == 2;
  anim3 = k == 3;
}

void animations::Hold(int k) {
  if (!animator) return;
  // All three are written, so going from 1 to 2 also clears "anim1".
  animator->SetBool("anim1", k == 1);
  animator->SetBool("anim2", k == 2);
  animator->SetBool("anim3", k == 3);
}

void animations::OnGUI() {
  Gui& gui = Engine::Get().gui();
  const float xs[3] = {10, 70, 120};
  for (int k = 1; k <= 3; ++k)
    if (gui.Button({xs[k - 1], 10, 50, 50}, btnTexture, std::to_string(k))) Press(k);
  if (anim1) Hold(1);
  if (anim2) Hold(2);
  if (anim3) Hold(3);
}

}  // namespace racer
