// Small scripts placed in level scenes:
//   level1 .. level40   a button that loads build index N (level1: index 0)
//   scene1 .. scene31   a timer that loads a fixed build index once it ran
//                       out (only the numbers listed in level_scripts.cpp)
//   play_anim_on_ui_button  a press that plays a sound and an animation and
//                       retires its button
// This build's scene list is shorter than what they address: a load of an
// index that is not in the list is an error line and nothing else.
#pragma once
#include "engine/animation/animator.h"
#include "engine/gameobject.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace racer {

// The button on the same object loads `sceneIndex` when clicked.
class LevelSceneButton : public Component {
  RACER_CLASS(LevelSceneButton, Component)
  explicit LevelSceneButton(int32_t index = 0) : sceneIndex(index) {}
  int32_t sceneIndex;
  void Awake() override;
  void Click();
};

#define RACER_LEVEL_BUTTON(N, INDEX)                  \
  class level##N : public LevelSceneButton {          \
    RACER_CLASS(level##N, LevelSceneButton)           \
    level##N() : LevelSceneButton(INDEX) {}           \
  };
RACER_LEVEL_BUTTON(1, 0)
RACER_LEVEL_BUTTON(2, 2) RACER_LEVEL_BUTTON(3, 3) RACER_LEVEL_BUTTON(4, 4) RACER_LEVEL_BUTTON(5, 5)
RACER_LEVEL_BUTTON(6, 6) RACER_LEVEL_BUTTON(7, 7) RACER_LEVEL_BUTTON(8, 8) RACER_LEVEL_BUTTON(9, 9)
RACER_LEVEL_BUTTON(10, 10) RACER_LEVEL_BUTTON(11, 11) RACER_LEVEL_BUTTON(12, 12) RACER_LEVEL_BUTTON(13, 13)
RACER_LEVEL_BUTTON(14, 14) RACER_LEVEL_BUTTON(15, 15) RACER_LEVEL_BUTTON(16, 16) RACER_LEVEL_BUTTON(17, 17)
RACER_LEVEL_BUTTON(18, 18) RACER_LEVEL_BUTTON(19, 19) RACER_LEVEL_BUTTON(20, 20) RACER_LEVEL_BUTTON(21, 21)
RACER_LEVEL_BUTTON(22, 22) RACER_LEVEL_BUTTON(23, 23) RACER_LEVEL_BUTTON(24, 24) RACER_LEVEL_BUTTON(25, 25)
RACER_LEVEL_BUTTON(26, 26) RACER_LEVEL_BUTTON(27, 27) RACER_LEVEL_BUTTON(28, 28) RACER_LEVEL_BUTTON(29, 29)
RACER_LEVEL_BUTTON(30, 30) RACER_LEVEL_BUTTON(31, 31) RACER_LEVEL_BUTTON(32, 32) RACER_LEVEL_BUTTON(33, 33)
RACER_LEVEL_BUTTON(34, 34) RACER_LEVEL_BUTTON(35, 35) RACER_LEVEL_BUTTON(36, 36) RACER_LEVEL_BUTTON(37, 37)
RACER_LEVEL_BUTTON(38, 38) RACER_LEVEL_BUTTON(39, 39) RACER_LEVEL_BUTTON(40, 40)
#undef RACER_LEVEL_BUTTON

// Counts `timer` down in game time; once it is used up, loads `sceneIndex`
// on every frame until the load is under way.
class SceneTimer : public Component {
  RACER_CLASS(SceneTimer, Component)
  explicit SceneTimer(int32_t index = 0) : sceneIndex(index) {}
  float timer = 10;
  int32_t sceneIndex;
  void Update() override;

 private:
  bool refused_ = false;  // the index is not in this build: asked once
};

#define RACER_SCENE_TIMER(N, INDEX)            \
  class scene##N : public SceneTimer {         \
    RACER_CLASS(scene##N, SceneTimer)          \
    scene##N() : SceneTimer(INDEX) {}          \
  };
RACER_SCENE_TIMER(4, 4) RACER_SCENE_TIMER(7, 7) RACER_SCENE_TIMER(10, 10) RACER_SCENE_TIMER(13, 13)
RACER_SCENE_TIMER(14, 14) RACER_SCENE_TIMER(15, 15) RACER_SCENE_TIMER(16, 16) RACER_SCENE_TIMER(17, 16)
RACER_SCENE_TIMER(18, 16) RACER_SCENE_TIMER(19, 19) RACER_SCENE_TIMER(20, 16) RACER_SCENE_TIMER(21, 16)
RACER_SCENE_TIMER(22, 22) RACER_SCENE_TIMER(23, 16) RACER_SCENE_TIMER(24, 16) RACER_SCENE_TIMER(25, 25)
RACER_SCENE_TIMER(26, 16) RACER_SCENE_TIMER(27, 16) RACER_SCENE_TIMER(28, 28) RACER_SCENE_TIMER(29, 31)
RACER_SCENE_TIMER(30, 34) RACER_SCENE_TIMER(31, 37)
#undef RACER_SCENE_TIMER

// The first timer also raises the quality level to 5 when it is created.
class scene1 : public SceneTimer {
  RACER_CLASS(scene1, SceneTimer)
  scene1() : SceneTimer(1) {}
  void Awake() override;
};

class play_anim_on_ui_button : public Component {
  RACER_CLASS(play_anim_on_ui_button, Component)
  Ref<Button> Text;
  ClipPtr sound;
  Ref<Animator> ani;
  Ref<Canvas> yourcanvas;
  void Start() override;
  void Press();
};

}  // namespace racer
