// The level list: pages of numbered level buttons, locked beyond the
// unlocked count. A click on an unlocked level spends one brawn and starts
// the drive through the loading scene; with no brawn left the brawn offer
// opens instead and nothing is spent.
#pragma once
#include <vector>

#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

// Every start, restart or next level costs one brawn. With none left the
// brawn offer opens and nothing is spent. True when one was spent.
bool SpendBrawnForDrive();

class LevelPanel : public BasePanel {
  RACER_CLASS(LevelPanel, BasePanel)
  LevelPanel() : BasePanel({AdShow::AdLevelChoose, AdShow::AdHome}) {}

  // One per level, in level order; each has a Button, its number as child 0,
  // the lock icon as child 1 and the level's name as child 2.
  std::vector<Ref<GameObject>> levelButtons;
  std::vector<Ref<GameObject>> pages;  // one shows at a time
  Ref<Button> CloseBtn;
  int32_t pageIndex = 0;
  Ref<Text> brawnsText;  // the brawns left, beside the cost hint (optional)

  void Init() override;

  // Level number levelID (1-based) was clicked.
  void GetClickLevelID(int32_t levelID);
  void UnLocked();
  // Free driving on the island (the terrain scene); a start like any other,
  // so it costs one brawn.
  void FreeDrive();
  void PagePrev();
  void PageNext();
  void LockLevels();
  void SetUnLockingStatus();

 private:
  void ShowPage();
  void ShowNames();
  void ChangeBrawn();
};

}  // namespace racer
