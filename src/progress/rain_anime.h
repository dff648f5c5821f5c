// The bag rain: bags fall from spawn points (slanted or straight) every
// `createSpeed` seconds while a countdown runs; a tapped bag counts towards
// the event's goal. Everything runs on real time (the game is paused).
#pragma once
#include <vector>

#include "engine/sequence.h"
#include "engine/ui.h"

namespace racer {

class RainAnime : public Component {
  RACER_CLASS(RainAnime, Component)
  std::vector<Ref<RectTransform>> downPostions;    // spawn points, straight rain
  std::vector<Ref<RectTransform>> italicPostions;  // spawn points, slanted rain
  Ref<Text> timeText;
  float minDownSpeed = 1.0f;
  float maxDownSpeed = 4.0f;
  float createSpeed = 0.4f;
  int32_t time = 20;
  int32_t index = 0;
  Vec3 DownLine{};
  float DidLine = 1400.0f;
  bool DownType = true;  // true: slanted
  std::vector<Ref<GameObject>> buttons;  // the bags on screen

  void OnEnable() override;   // the rain page was shown
  void OnDisable() override;  // the page is gone: so are its bags
  GameObject* InitBtn();
  void DieBtn(GameObject* bag);
  void ClearBtn();

 private:
  Task Rain();
  Task Countdown();
};

}  // namespace racer
