/*
 * Computes the state of a seven-day check-in, shows it and pays its coins. Refresh reads the
 * store, works out today's index in diffDay and sets the indicators of the day entries. With the
 * panel open, Sign and BuSign change checkInRecords, write it back with SaveRecords and call
 * Refresh again. Sign relies on a diffDay set by an earlier Refresh, which Init provides. Both
 * ways of claiming a day pay through GrantDay.
 */
#include "progress/sign_panel.h"

#include <algorithm>

#include "bridge/ad_show.h"
#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "progress/brawn_manager.h"
#include "progress/layout_call.h"
#include "progress/panel_calls.h"

namespace racer {

RACER_REGISTER(SignPanel, c.Field("closeBtn", &SignPanel::closeBtn); c.Field("checkInButtons", &SignPanel::checkInButtons);
               c.Field("checkInRecords", &SignPanel::checkInRecords); c.Field("diffDay", &SignPanel::diffDay);
               c.Field("signId", &SignPanel::signId); c.Field("rewardDay", &SignPanel::rewardDay))

namespace {
const bool kLayoutOps = [] {
  LayoutCall::Register("SignPanel", "Sign", [](Component* c, int32_t n) { static_cast<SignPanel*>(c)->Sign(n); });
  LayoutCall::Register("SignPanel", "BuSign", [](Component* c, int32_t n) { static_cast<SignPanel*>(c)->BuSign(n); });
  return true;
}();

std::string RecordKey(int i) { return "CheckInRecord" + std::to_string(i); }
Prefs& Store() { return Engine::Get().prefs(); }
}  // namespace

int32_t SignPanel::RewardOf(int32_t day) {
  // Days 0 to 6 take their table entry, so day 6 pays 5000; an index outside the table pays 200.
  return day >= 0 && day < static_cast<int32_t>(kRewards.size()) ? kRewards[day] : 200;
}

bool SignPanel::ParseShortDate(const std::string& text, DateTime& out) {
  return text.size() == 10 && DateTime::ParseIso(text, out);
}

void SignPanel::Init() {
  HidesPanel<SignPanel>(closeBtn);
  Refresh();
}

void SignPanel::Refresh() {
  // Makes indices 0 to 6 valid for the loops below, whatever length the registered field was
  // given.
  checkInRecords.resize(7, 0);
  int32_t count = Store().GetInt("checkDayCount", 0);
  std::string first = Store().GetString("checkDay", "");
  if (count > 0) {
    DateTime firstDay;
    if (ParseShortDate(first, firstDay)) {
      // A difference of 9 is capped at rewardDay, 7 by default. No entry has index 7, so none is
      // shown as today and Sign stops early.
      diffDay = std::min(AdShow::AdDayDiff(firstDay, Engine::Get().Now()), rewardDay);
    } else {
      // The run cannot be placed in time: no day is today, so nothing is
      // granted twice; make-up check-ins still work.
      Log::Error("签到日期无法解析: \"" + first + "\"");
      diffDay = rewardDay;
    }
  }

  for (int i = 0; i < 7; ++i) {
    checkInRecords[i] = Store().GetInt(RecordKey(i), 0);
    // A later day becomes 1, and SaveRecords stores that. With diffDay 3 and days 1 and 2 missed,
    // all three can still read 1: the display then gives 1 and 2 the make-up indicator and 3 the
    // today indicator.
    if (i > diffDay && checkInRecords[i] != 2) checkInRecords[i] = 1;
  }

  for (int i = 0; i < static_cast<int>(checkInButtons.size()) && i < 7; ++i) {
    GameObject* entry = checkInButtons[i].get();
    if (!entry) continue;
    auto indicator = [entry](int k, bool shown) {
      if (Transform* t = entry->transform()->GetChild(k)) t->gameObject()->SetActive(shown);
    };
    switch (checkInRecords[i]) {
      case 0:
        if (i == diffDay) {
          indicator(3, false);
          indicator(4, true);
          indicator(5, false);
        }
        break;
      case 1:
        indicator(3, i != diffDay);
        indicator(4, i == diffDay);
        indicator(5, false);
        break;
      case 2:
        indicator(3, false);
        indicator(4, false);
        indicator(5, true);
        break;
      default: break;
    }
  }
}

void SignPanel::SaveRecords() {
  for (int i = 0; i < 7; ++i) Store().SetInt(RecordKey(i), checkInRecords[i]);
  Store().Save();
}

// The id goes no further than signId: the day checked in is diffDay, whichever entry was pressed.
void SignPanel::Sign(int32_t id) {
  signId = id - 1;
  int32_t count = Store().GetInt("checkDayCount", 0);
  // diffDay is also 0 before the run starts, so the count tells a first check-in from a second one
  // on the same day.
  if (count >= 1 && diffDay <= 0) {
    AdShow::AdAlert("今日已签到!", "Signed in!");
    return;
  }
  if (diffDay >= 7) return;  // the run is over: no day is today
  // A day reached today may still hold the 1 it was given while it lay ahead, so both values are
  // open; a 2 pays nothing.
  if (checkInRecords[diffDay] == 0 || checkInRecords[diffDay] == 1) {
    checkInRecords[diffDay] = 2;
    Store().SetInt("checkDayCount", count + 1);
    if (diffDay == 0) Store().SetString("checkDay", ShortDate(Engine::Get().Now()));
    GetReward(diffDay);
  }
  SaveRecords();
  Refresh();
}

void SignPanel::BuSign(int32_t id) {
  signId = id - 1;
  if (signId < 0 || signId >= 7) throw GameError("BuSign: no day " + std::to_string(id));
  Ref<SignPanel> self(this);  // the day is paid even if the calendar has gone
  // Copied because another call may change signId before the video ends.
  int32_t day = signId;
  ClientIdeSystem::Control(ClientIde::Video, "sign", true, VideoCallback([self, day](bool watched) {
                             if (!watched) {
                               AdShow::AdAlert("观看完整视频才能补签成功!",
                                               "Only by watching the complete video can the endorsement be successful!");
                               return;
                             }
                             SignPanel* p = self.get();
                             if (!p) {
                               // The calendar closed while the video ran: the day is still paid.
                               Store().SetInt(RecordKey(day), 2);
                               Store().Save();
                               SignPanel::GrantDay(day);
                               return;
                             }
                             p->checkInRecords[day] = 2;
                             p->GetReward(day);
                             // Refresh reloads the records from the store, so saving has to come
                             // first or the new mark would be lost.
                             p->SaveRecords();
                             p->Refresh();
                           }));
}

void SignPanel::GetReward(int32_t today) { GrantDay(today); }

void SignPanel::GrantDay(int32_t day) {
  int32_t amount = RewardOf(day);
  BrawnManager::Instance().AddCoins(amount);
  std::string n = std::to_string(amount);
  AdShow::AdAlert("恭喜签到获得 " + n + " 金币奖励!", "Congratulations on signing get " + n + " coin rewards!");
}

}  // namespace racer
