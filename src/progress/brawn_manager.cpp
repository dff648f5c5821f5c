/*
 * Keeps the player's coins, brawns, level and refill stamp in fields backed by the preferences
 * store. Getters load a field from the store while it holds its "not loaded" value; setters update
 * the field and the store, save at once, and for the three numbers then raise a change event.
 * RefillByTime turns the time since the stamp into brawns and moves the stamp forward.
 */
#include "progress/brawn_manager.h"

#include <cstdio>
#include <memory>

#include "bridge/ad_show.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace racer {

namespace {
std::unique_ptr<BrawnManager>& Slot() {
  static std::unique_ptr<BrawnManager> instance;
  return instance;
}
Prefs& Store() { return Engine::Get().prefs(); }
}  // namespace

RACER_REGISTER(BrawnManager, c.Field("coins", &BrawnManager::coins); c.Field("CoinsPPName", &BrawnManager::CoinsPPName);
               c.Field("brawns", &BrawnManager::brawns); c.Field("BrawnsPPName", &BrawnManager::BrawnsPPName);
               c.Field("BrawnsMax", &BrawnManager::BrawnsMax); c.Field("BrawnsTime", &BrawnManager::BrawnsTime);
               c.Field("getBrawnsTime", &BrawnManager::getBrawnsTime);
               c.Field("BrawnsTimePPName", &BrawnManager::BrawnsTimePPName);
               c.Field("tempLevelId", &BrawnManager::tempLevelId);
               c.Field("levelSaveName", &BrawnManager::levelSaveName); c.Field("levels", &BrawnManager::levels);
               c.Instance([]() -> Object* { return &BrawnManager::Instance(); }))

BrawnManager& BrawnManager::Instance() {
  // The static makes the hook register only once, however often the instance is fetched. After the
  // hook has emptied the slot, the next call builds a new manager.
  static const bool hooked = (Engine::AtEngineEnd([] { Slot().reset(); }), true);
  (void)hooked;
  if (!Slot()) Slot() = std::make_unique<BrawnManager>();
  return *Slot();
}

TimeSpan TimeSpan::Between(const DateTime& from, const DateTime& to) {
  // Works in milliseconds: from 10 s 900 ms to 12 s 100 ms is 12100 - 10900 = 1200. Negative when
  // `to` is earlier.
  return {(to.epoch * 1000 + to.millisecond) - (from.epoch * 1000 + from.millisecond)};
}

// ---- coins ----

int32_t BrawnManager::Coins() {
  // 0 doubles as "not loaded", so a true zero is simply read again.
  if (coins == 0) coins = Store().GetInt(CoinsPPName, 0);
  return coins;
}

void BrawnManager::SetCoins(int32_t value) {
  coins = value;
  Store().SetInt(CoinsPPName, coins);
  WriteThrough();
  // Raised last, so listeners find the new value already in the field and the store.
  coinsChanged.Invoke();
}

void BrawnManager::AddCoins(int32_t coinsNum) { SetCoins(Coins() + coinsNum); }
void BrawnManager::DelCoins(int32_t coinsNum) { SetCoins(Coins() - coinsNum); }

// ---- brawns ----

int32_t BrawnManager::Brawns() {
  if (brawns == -1) brawns = Store().GetInt(BrawnsPPName, 0);
  return brawns;
}

void BrawnManager::SetBrawns(int32_t value) {
  brawns = value;
  Store().SetInt(BrawnsPPName, brawns);
  WriteThrough();
  brawnsChanged.Invoke();
}

void BrawnManager::AddBrawns(int32_t brawnNum) { SetBrawns(Brawns() + brawnNum); }

void BrawnManager::AddBrawnByTime(int32_t brawnNum) {
  int32_t current = Brawns();
  // A refill only ever adds: brawns a reward raised above the maximum stay
  // (capping them would take back what the player was given).
  if (current >= BrawnsMax) {
    SetBrawns(current);
    return;
  }
  // With a maximum of 10, 8 plus 5 gives 10.
  SetBrawns(current + brawnNum > BrawnsMax ? BrawnsMax : current + brawnNum);
}

// ---- refill stamp ----

const std::string& BrawnManager::GetBrawnsTime() {
  if (getBrawnsTime.empty()) getBrawnsTime = Store().GetString(BrawnsTimePPName, "");
  return getBrawnsTime;
}

void BrawnManager::SetGetBrawnsTime(const std::string& stamp) {
  getBrawnsTime = stamp;
  Store().SetString(BrawnsTimePPName, getBrawnsTime);
  WriteThrough();
}

std::string BrawnManager::FormatStamp(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

bool BrawnManager::ParseStamp(const std::string& text, DateTime& out) {
  // Exactly the form FormatStamp writes; anything else is unreadable.
  if (text.size() != 19 || text[10] != ' ') return false;
  // The length and the blank at index 10 are checked first, so a form with 'T' between date and
  // time is refused.
  return DateTime::ParseIso(text, out);
}

TimeSpan BrawnManager::ElapsedSinceRefill(const DateTime& now) {
  const std::string& stamp = GetBrawnsTime();
  DateTime last;
  if (!ParseStamp(stamp, last)) {
    // Logs a given bad stamp once, not at each call; a readable stamp clears the memory. The zero
    // span returned keeps RefillByTime from adding anything.
    if (loggedBadStamp_ != stamp) {
      Log::Error("体力时间无法解析: \"" + stamp + "\"");
      loggedBadStamp_ = stamp;
    }
    return {};
  }
  loggedBadStamp_.reset();
  return TimeSpan::Between(last, now);
}

bool BrawnManager::RefillByTime(const DateTime& now, TimeSpan* elapsedOut) {
  TimeSpan elapsed = ElapsedSinceRefill(now);
  // Filled before the early return, so the caller gets the elapsed time even when nothing is
  // refilled.
  if (elapsedOut) *elapsedOut = elapsed;
  if (elapsed.TotalSeconds() <= BrawnsTime) return false;
  // Whole intervals only: with BrawnsTime at 300, 650 s adds 2, while exactly 300 s has already
  // returned above.
  AddBrawnByTime(static_cast<int32_t>(elapsed.WholeSeconds() / BrawnsTime));
  SetGetBrawnsTime(FormatStamp(now));
  return true;
}

// ---- saving ----

void BrawnManager::WriteThrough() {
  if (Store().Save()) {
    toldUnsaved_ = false;
    return;
  }
  // The value stays in the store's memory and goes out with the next save
  // (or the one at quit); the player hears once per outage.
  if (toldUnsaved_) return;
  // Set before the notice, so a notice that fails is not repeated until a save has succeeded.
  toldUnsaved_ = true;
  Guarded("BrawnManager.WriteThrough", [] {
    AdShow::AdAlert("当前无法保存进度", "Progress cannot be saved right now");
  });
}

// ---- levels ----

int32_t BrawnManager::Levels() {
  // Here 1 means "not loaded"; a real level 1 is read again with the same result, since SetLevels
  // put it in the store.
  if (levels == 1) levels = Store().GetInt(levelSaveName, 0);
  return levels;
}

void BrawnManager::SetLevels(int32_t value) {
  levels = value;
  Store().SetInt(levelSaveName, levels);
  WriteThrough();
  levelsChanged.Invoke();
}

void BrawnManager::NextLevel() { SetLevels(Levels() + 1); }

}  // namespace racer
