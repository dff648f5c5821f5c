// The asset-pack loader: asks the host where its packs are, loads them one
// by one with a fill display per pack, then moves on to `sceneName`.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "engine/ui.h"
#include "shell/asset_pack.h"

namespace racer {

class LoadFromFileExample : public Component {
  RACER_CLASS(LoadFromFileExample, Component)
  std::vector<std::string> PathArr;
  std::string sceneName;
  Ref<Image> LodingImage;
  // The value each pack's fill display reached (by pack, from 0), so the
  // display can be followed from outside.
  std::vector<float> fillValues;

  void Start() override;

 private:
  Task Loading();
  Task FillDisplay(int num, int max);
  std::vector<std::shared_ptr<AssetPack>> packs_;  // kept in memory once loaded
};

}  // namespace racer
