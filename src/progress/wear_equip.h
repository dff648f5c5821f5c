// Small display components of the shops: the wearable item in use shown on
// a model, and a labelled picture board.
#pragma once
#include <string>
#include <vector>

#include "engine/ui.h"

namespace racer {

// The outfit model: the driver in the outfit shop's skin in use (`body`
// shows picture n of `bodies` for "CurrentSkinNum" n) with the wear in use
// on it. It follows every purchase and change of item at once.
class WearEquip : public Component {
  RACER_CLASS(WearEquip, Component)
  std::vector<Ref<GameObject>> wears;  // the four wearable models
  Ref<Image> body;
  std::vector<SpritePtr> bodies;
  void Awake() override;
  // Shows what the store says is in use now.
  void Refresh();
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
