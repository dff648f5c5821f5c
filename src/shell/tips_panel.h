// The reward notice: a picture, an amount and a button that collects it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class TipsPanel : public BasePanel {
  RACER_CLASS(TipsPanel, BasePanel)
  TipsPanel() : BasePanel({AdShow::AdCom, nullptr}) {}
  Ref<Image> image;
  Ref<Text> countText;
  Ref<Button> getBtn;
  std::vector<SpritePtr> sprites;  // [0] coins (and any other type), [1] brawns
  std::function<void()> GetAction;

  void Init() override;
  // type 2: brawns; any other type: coins. `cellBack` runs (once) when the
  // player collects.
  void UpdateContext(int type, int count, std::function<void()> cellBack);
  void UpdateContext(const std::string& name, SpritePtr img);
};

}  // namespace racer
