// The menu, loading and driving scenes registered as the game has them, for
// tests that start drives and go home. The store says the game has started
// before: the main menu's first start would otherwise refill the ledger when
// a test goes home.
#pragma once
#include "content/scenes.h"
#include "progress/progress_world.h"

namespace racer {

class DriveScenesWorld : public ProgressWorld {
 protected:
  void SetUp() override {
    ProgressWorld::SetUp();
    store().SetInt("FirstParvexValue", 1);
    store().Save();
    engine().RegisterScene({"StartScene", 0, [](Engine&) {}});
    engine().RegisterScene({"MainMenu", 1, BuildMainMenuScene});
    engine().RegisterScene({"Game", 2, BuildGameScene});
    engine().RegisterScene({"LoadScene", 3, BuildLoadScene});
    engine().RegisterScene({"LoadHomeScene", 4, BuildLoadHomeScene});
  }
};

}  // namespace racer
