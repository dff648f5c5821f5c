// Small display components of the shops: the wearable item in use shown on
// a model, and a labelled picture board.
#pragma once
#include <string>
#include <vector>

#include "engine/ui.h"

namespace racer {

class WearEquip : public Component {
  RACER_CLASS(WearEquip, Component)
  std::vector<Ref<GameObject>> wears;  // the four wearable models
  void Awake() override;
};

class ImageManage : public Component {
  RACER_CLASS(ImageManage, Component)
  std::vector<SpritePtr> imageList;
  std::vector<Ref<Image>> images;
  std::vector<Ref<Text>> texts;
  std::vector<std::string> dirs;
  void Awake() override;
};

}  // namespace racer
