// The ad cover view and the wobble of an ad button.
#pragma once
#include "engine/gameobject.h"
#include "engine/tween.h"

namespace racer {

// A cover over the screen that stays hidden: the host's "abMask" hides it
// too, whatever it says.
class ZantADMask : public Component {
  RACER_CLASS(ZantADMask, Component)
  Ref<GameObject> View;

  void Awake() override;
  void Show(const std::string& val);
};

// Rocks its object to 20 degrees and back for ever, on real time (so it
// also moves while the game is paused).
class AdBtnAnime : public Component {
  RACER_CLASS(AdBtnAnime, Component)
  float fadeTime = 1;

  void Awake() override;

 private:
  TweenPtr sequence_;
};

}  // namespace racer
