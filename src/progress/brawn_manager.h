// The player's ledger: coins, brawns, the stamp of the last refill by time,
// unlocked levels and the level chosen for the next drive. Every value is
// cached and written through to the preferences store with an immediate save,
// so nothing is lost if the game is killed at any moment. When the store
// cannot be written the values stay in memory, every later save (and the one
// at quit) tries again, and the player is told once. Each change is
// announced once saved, so every screen that shows a value follows it
// wherever the change was made.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/device.h"
#include "engine/object.h"
#include "engine/signal.h"

namespace racer {

// A signed span of wall-clock time, to the millisecond.
struct TimeSpan {
  int64_t milliseconds = 0;
  double TotalSeconds() const { return static_cast<double>(milliseconds) / 1000.0; }
  // Whole seconds, the fraction cut off toward zero.
  int64_t WholeSeconds() const { return milliseconds / 1000; }
  // The span's components, each between -59 and 59 (not totals).
  int32_t Minutes() const { return static_cast<int32_t>((milliseconds / 60000) % 60); }
  int32_t Seconds() const { return static_cast<int32_t>((milliseconds / 1000) % 60); }
  static TimeSpan Between(const DateTime& from, const DateTime& to);
};

class BrawnManager : public Object {
  RACER_CLASS(BrawnManager, Object)
  // The single ledger, created on first use. Forgotten when an engine ends,
  // so that each test starts fresh.
  static BrawnManager& Instance();

  // The caches and their store keys. A cache holding its "unread" marker
  // (coins 0, brawns -1, stamp empty, levels 1) is read from the store.
  int32_t coins = 0;
  std::string CoinsPPName = "ParvexCoins";
  int32_t brawns = -1;
  std::string BrawnsPPName = "ParvexBrawns";
  int32_t BrawnsMax = 10;
  int32_t BrawnsTime = 300;  // wall-clock seconds that earn one brawn
  std::string getBrawnsTime;
  std::string BrawnsTimePPName = "ParvexBrawnsTime";
  int32_t tempLevelId = 1;  // memory only: zero-based level of the next drive
  std::string levelSaveName = "ParvexLevels";
  int32_t levels = 1;

  // Announced after every set of coins, brawns or levels (also when the
  // value stays the same); listeners read the new value from the ledger. A
  // panel connects with WhileOpen(ledger.coinsChanged, &MyPanel::ChangeCoins),
  // anything else with coinsChanged.Connect(this, &Thing::Method).
  Signal<> coinsChanged;
  Signal<> brawnsChanged;
  Signal<> levelsChanged;
  // Announced after a shop item is bought, unlocked or put in use (any
  // line): the driver's figure and the shops' previews dress from it.
  Signal<> itemsChanged;

  int32_t Coins();
  void SetCoins(int32_t value);
  void AddCoins(int32_t coinsNum);
  // No lower bound: callers check the balance first.
  void DelCoins(int32_t coinsNum);

  int32_t Brawns();
  void SetBrawns(int32_t value);
  // No ceiling: rewards may take brawns above BrawnsMax.
  void AddBrawns(int32_t brawnNum);
  // Fills up to BrawnsMax; never lowers brawns already above it.
  void AddBrawnByTime(int32_t brawnNum);

  const std::string& GetBrawnsTime();
  void SetGetBrawnsTime(const std::string& stamp);

  int32_t Levels();
  void SetLevels(int32_t value);
  void NextLevel();

  // The refill stamp's text: local time, whole seconds, independent of the
  // device's culture: "2026-12-23 10:00:00".
  static std::string FormatStamp(const DateTime& t);
  static bool ParseStamp(const std::string& text, DateTime& out);

  // now − the stored stamp. An unreadable stamp counts as "now" (a zero
  // span), so it never refills nor moves; it is logged once per value.
  TimeSpan ElapsedSinceRefill(const DateTime& now);
  // The refill by time: strictly more than BrawnsTime seconds since the
  // stamp earn whole-seconds / BrawnsTime brawns (capped), and the stamp
  // moves to now; the remainder is dropped. True when it refilled.
  bool RefillByTime(const DateTime& now, TimeSpan* elapsedOut = nullptr);

 private:
  // Saves at once; a failed save is kept and retried, and told to the player once.
  void WriteThrough();
  std::optional<std::string> loggedBadStamp_;  // logged once per unreadable value
  bool toldUnsaved_ = false;
};

}  // namespace racer
