// The random-play soak's player and what it watches (docs/soak.md).
//
//   random_play.cpp      the fixture: what is on screen, the frame watcher,
//                        the invariants checked after every step
//   screen_steps.cpp     the deliberate steps of each screen: the menu's
//                        level list, the garage, the drive, the showroom
//   random_play_test.cpp the run: random steps for the simulated minutes
#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {

class BasePanel;
class Game;

class RandomPlay : public World {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ---- the player's dice
  size_t Pick(size_t n) { return static_cast<size_t>(rng_() % n); }
  float Unit() { return static_cast<float>(rng_() % 1001) / 1000.0f; }

  // ---- what is on screen
  // Active, interactable buttons and toggles (under `root` when given).
  std::vector<GameObject*> Pressable(const Transform* root = nullptr);
  std::vector<Slider*> Sliders(const Transform* root = nullptr);
  std::vector<BasePanel*> OpenPanels();
  // The panel of that class when it is open (active on the canvas).
  BasePanel* Open(const std::string& panelClass);
  // The open panel drawn last (on top of the others) that the player sees:
  // not closing, not waiting unseen.
  BasePanel* TopPanel();
  // The panels on the canvas, by name, as one key.
  std::string PanelsOnCanvas();
  size_t ObjectCount();

  // ---- acting like a player
  // Taps the centre of `g` through the automation interface (the hit test
  // decides what is pressed); "" when `g` cannot be pressed now.
  std::string Press(GameObject* g);
  std::string Press(Button* b) { return b ? Press(b->gameObject()) : ""; }
  std::string PressAny(const Transform* root);
  std::string Slide(Slider* s);
  std::string SlideAny(const Transform* root);
  // What a player does with a panel in the way: mostly its close or back
  // button, else any of its buttons.
  std::string DealWith(BasePanel* panel);

  // The drive's controller while a drive is on (null otherwise).
  Game* game() { return game_.get(); }

  // The deliberate step of the screen on show; "" when it has none.
  std::string ScreenStep();
  std::string MenuStep();
  std::string LevelListStep();
  std::string GarageStep();
  std::string DriveStep();
  std::string ShowroomStep();

  // ---- the invariants after a step; `at` names the step in failures
  void CheckAfterStep(const std::string& at);
  void CheckMemoryIsFlat();

  uint64_t seed_ = 1;
  std::mt19937_64 rng_;
  std::vector<std::string> errors_;     // error lines logged since the last check
  std::vector<std::string> problems_;   // what the frame watcher saw wrong
  int stuckSteps_ = 0;                  // steps in a row with panels open and none closable
  bool pedalHeld_ = false;              // a pointer held on an on-screen pedal
  Vec2 pedalAt_{};
  struct Visits {
    std::vector<size_t> objects;        // live objects at each entry of the scene with these panels
  };
  std::map<std::string, Visits> visits_;  // by scene and panels on the canvas
  std::map<std::string, int> entries_;    // scene entries, by scene
  int drives_ = 0, levelStarts_ = 0;

 private:
  void WatchFrame();  // every frame, after everything else ran
  void Count(const std::string& where);  // live objects now, for the memory check
  int errorListener_ = 0;
  int watcher_ = 0;
  int sceneHandle_ = -1;
  Ref<Game> game_;
  int driveFrames_ = 0;                     // frames of the drive so far
  Ref<BasePanel> garage_;                   // the garage panel while it is alive
  bool inGarage_ = false;                   // a garage panel was seen and not yet gone
  Ref<GameObject> showroomMenu_;            // the showroom's main menu screen
  bool showroomMenuShown_ = false;
  float meterDistance_ = 0, meterTick_ = 0;  // the drive's meter after the last frame it ran
  bool inDrive_ = false;                    // once the drive is gone the store must hold that meter
};

}  // namespace racer
