// The showroom as the player meets it: the build's scenes, the showroom
// scene loaded (its own six cars, its screens from Scenes/Showroom).
#pragma once
#include <string>

#include "../progress/progress_world.h"
#include "engine/animation/animator.h"
#include "engine/render.h"
#include "engine/text/text_mesh.h"
#include "garage/init_car.h"
#include "garage/showroom/camera_rotate.h"
#include "garage/showroom/main.h"

namespace racer {

class ShowroomWorld : public World {
 protected:
  Main* EnterShowroom() {
    StartGame();
    // The start screen goes on to the menu; the showroom is entered from there.
    for (int i = 0; i < 300 && engine().sceneName() != "MainMenu"; ++i) RunFrames(1);
    host().Clear();
    engine().LoadScene("Showroom");
    RunFrames(2);
    main = engine().FindObjectOfType<Main>();
    return main;
  }
  Prefs& store() { return engine().prefs(); }
  void Press(const Ref<Button>& b) {
    ASSERT_TRUE(b);
    b->Press();
  }
  int Ads(const std::string& placement) {
    int n = 0;
    for (const std::string& p : host().Params("ADShowNative")) n += p == placement;
    return n;
  }
  static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
  // The position of the one active car, -1 when none or several.
  int ActiveCar() const {
    int active = -1;
    for (size_t i = 0; i < main->Cars.size(); ++i)
      if (main->Cars[i]->activeSelf()) active = active == -1 ? static_cast<int>(i) : -2;
    return active;
  }
  InitCar* Rig() { return main->DisplayedCar(); }
  Main* main = nullptr;
};

}  // namespace racer
