#include "progress/panel_calls.h"

#include "engine/log.h"
#include "shell/bk_music.h"
#include "shell/tips_panel.h"
#include "shell/ui_manager.h"

namespace racer {

void PlayButtonSound() { BKMusic::PlayIfAny("Sounds/Button"); }
void PlayProgressSound(const std::string& res) { BKMusic::PlayIfAny(res); }

bool PanelClassExists(const std::string& cls) {
  const ClassInfo* info = ClassInfo::Find(cls);
  return info && info->IsA(BasePanel::StaticClass());
}

BasePanel* ShowPanelNamed(const std::string& cls) {
  const ClassInfo* info = ClassInfo::Find(cls);
  if (!info || !info->IsA(BasePanel::StaticClass())) {
    Log::Error(cls + " is not part of this build");
    return nullptr;
  }
  return UIManager::Instance().ShowPanel(*info);
}

void ShowRewardPopup(int type, int count, std::function<void()> cellBack) {
  TipsPanel* tips = UIManager::Instance().ShowPanel<TipsPanel>();
  if (!tips) throw GameError("no reward popup TipsPanel");
  // A popup already up may sit below a panel opened since (the wheel over
  // an event's prize): the prize must be on top, or nobody can collect it
  // and whoever waits for the collect waits for good.
  tips->transform()->SetAsLastSibling();
  tips->UpdateContext(type, count, std::move(cellBack));
}

}  // namespace racer
