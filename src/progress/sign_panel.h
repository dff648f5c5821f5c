// The seven-day check-in. The run starts with the first check-in; each later
// calendar day may be checked in once, and any offered day can be claimed
// with a watched video (a make-up check-in). One run per installation.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "bridge/ad_show.h"
#include "engine/ui.h"
#include "shell/ui_manager.h"

namespace racer {

class SignPanel : public BasePanel {
  RACER_CLASS(SignPanel, BasePanel)
  SignPanel() : BasePanel({AdShow::AdCom, AdShow::AdHome}) {}
  Ref<Button> closeBtn;
  // Day entries in day order. Children 3, 4 and 5 of each are its indicators:
  // 3 "later or missed" (the make-up control), 4 "today" (the check-in
  // control), 5 "signed".
  std::vector<Ref<GameObject>> checkInButtons;
  std::vector<int32_t> checkInRecords = std::vector<int32_t>(7, 0);  // 0 open, 1 marked later, 2 signed
  int32_t diffDay = 0;
  int32_t signId = 0;
  int32_t rewardDay = 7;

  static constexpr std::array<int32_t, 7> kRewards{200, 400, 600, 700, 900, 1000, 5000};
  static int32_t RewardOf(int32_t day);
  // The stored first day's text: culture-free "2026-12-23".
  static std::string ShortDate(const DateTime& t) { return t.ShortDate(); }
  static bool ParseShortDate(const std::string& text, DateTime& out);

  void Init() override;

  void Sign(int32_t id);
  void BuSign(int32_t id);
  void GetReward(int32_t today);
  // The grant and its message, which need no calendar on screen.
  static void GrantDay(int32_t day);

  // The state computation and display.
  void Refresh();

 private:
  void SaveRecords();
};

}  // namespace racer
