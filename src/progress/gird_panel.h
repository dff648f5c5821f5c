// The nine-grid draw: nine boxes, each opened once for a prize; two free
// draws per showing while fewer than two boxes are open, then by video.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "bridge/ad_show.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "progress/gird_item.h"
#include "shell/ui_manager.h"

namespace racer {

class GirdPanel : public BasePanel {
  RACER_CLASS(GirdPanel, BasePanel)
  GirdPanel() : BasePanel({AdShow::AdInGame, nullptr}) {}
  Ref<Button> closeBtn;
  Ref<Button> openBtn;  // video draw
  Ref<Button> freeBtn;
  std::vector<Ref<GirdItem>> Items;
  std::vector<Ref<GirdImg>> imgs;
  std::vector<SpritePtr> sprites;  // [0] coins, [1] brawns
  std::vector<int32_t> dwIds{0, 1, 2, 3, 4, 5, 6, 7, 8};  // boxes not yet opened
  int32_t drawCount = 0;
  int32_t drawLimitCount = 2;

  static constexpr std::array<int32_t, 9> kPrizes{100, 1, 200, 2, 300, 3, 400, 4, 2000};
  static constexpr double kResultPause = 1.0;  // real seconds the opened box shows before its popup

  void Init() override;

  void DrawBox();
  void AdDrawBox();
  void OnDraw(int32_t dwId);
  static int32_t GetDrawType(int32_t dwId) { return dwId % 2 != 0 ? 2 : 1; }
  SpritePtr GetImg(int32_t type) const;

 private:
  void OpenRandomBox();
  Task PopupAfterPause(int32_t type, int32_t amount);
};

}  // namespace racer
