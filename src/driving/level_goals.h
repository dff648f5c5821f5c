// What ends a level. Every level has a goal — reach a marked place, or pass
// a row of checkpoints in order — within a time limit of game time, and a
// spawn placement (level n starts at spawn index n - 1). The levels come
// from "Levels/levels.json" (docs/driving.md, "Levels and goals").
//
//   LevelCatalogue   the levels of the file, read once per engine
//   LevelRun         one drive of one level: the drive calls Step every
//                    frame with the car's position and the fuel state; it
//                    says when the level is won or lost and what the HUD
//                    shows (goal text in the player's language, time left)
//   ShowLevelResult  the win or lost panel for a finished run
#pragma once
#include <string>
#include <vector>

#include "engine/math.h"

namespace racer {

class Engine;

// A text in both languages; Text() gives the player's.
struct TwoTexts {
  std::string zh;
  std::string en;
  std::string Text() const;
};

enum class GoalKind { Reach, Checkpoints };

// A marked place: reached once the car is within `radius` of it across the
// ground (height does not count, so a mark stays right on hilly ground).
struct Mark {
  Vec3 position;
  float radius = 8;
  TwoTexts name;
};

struct SpawnPlace {
  Vec3 position;
  float heading = 0;  // degrees about the up axis, 0 facing +z
};

struct LevelGoal {
  TwoTexts name;
  SpawnPlace spawn;
  GoalKind kind = GoalKind::Reach;
  std::vector<Mark> marks;  // Reach: one; Checkpoints: in the order to pass
  float timeLimit = 120;    // seconds of game time
  float dryGrace = 5;       // seconds an empty tank may stay far from any pad
};

class LevelCatalogue {
 public:
  explicit LevelCatalogue(Engine& engine);  // reads "Levels/levels.json"
  LevelCatalogue() = default;
  // The engine's catalogue, read on first use.
  static const LevelCatalogue& Get();
  // Reads a levels file. A level that cannot be read is an error line and
  // is left out; a broken file leaves no levels (and the built-in fallback).
  static LevelCatalogue Parse(const std::string& text, const std::string& file);

  int Count() const { return static_cast<int>(levels_.size()); }
  // Level by zero-based index (tempLevelId); null beyond the list.
  const LevelGoal* Level(int index) const;
  // The level a drive with this tempLevelId plays: out of range or negative
  // is an error line and the fallback level, which starts where the drive's
  // default spawn stands.
  const LevelGoal& ForDrive(int tempLevelId) const;
  const LevelGoal& fallback() const { return fallback_; }
  // Level number n (1-based) starts at spawn index n - 1.
  static int SpawnIndex(int levelNumber) { return levelNumber - 1; }

 private:
  std::vector<LevelGoal> levels_;
  LevelGoal fallback_ = BuiltInFallback();
  static LevelGoal BuiltInFallback();
};

enum class LevelOutcome { Running, Won, Lost };
enum class LossReason { None, TimeUp, OutOfFuel };

// What the drive knows of the car this frame.
struct DriveSample {
  Vec3 carPosition;
  bool fuelEmpty = false;   // the meter reads empty (RunningDistance >= maxMileage)
  bool farFromPad = false;  // no refuelling pad within the drive's reach
};

// What the HUD shows, in the player's language.
struct LevelHud {
  std::string goalText;      // "Drive to the harbour within 1:30"
  std::string progressText;  // "Checkpoint 2/5 · 180 m" or "180 m to go"
  std::string timeText;      // "1:05"
  float timeLeft = 0;
  bool hurry = false;        // under kHurrySeconds left
  Vec3 target;               // the next mark, for the mini-map
  float targetRadius = 0;
  float distance = 0;        // across the ground to the next mark
  int passed = 0;            // marks passed so far
  int total = 0;
  std::string resultText;    // once ended: "Level complete!", "Time is up!"...
};

inline constexpr float kHurrySeconds = 10;

class LevelRun {
 public:
  explicit LevelRun(LevelGoal goal);

  // One frame of the drive, `dt` seconds of game time (0 while paused). Once
  // won or lost the run stays so and ignores further frames.
  LevelOutcome Step(float dt, const DriveSample& sample);
  // True only for the Step in which the run ended: show the result then.
  bool endedThisStep() const { return endedThisStep_; }

  LevelOutcome outcome() const { return outcome_; }
  LossReason reason() const { return reason_; }
  float timeLeft() const { return timeLeft_; }
  int passed() const { return next_; }
  const LevelGoal& goal() const { return goal_; }
  LevelHud Hud() const;

 private:
  bool Reached(const Mark& m, Vec3 car) const;
  void End(LevelOutcome outcome, LossReason reason);

  LevelGoal goal_;
  int next_ = 0;  // index of the next mark to reach
  float timeLeft_;
  float dryFar_ = 0;  // seconds the tank has been empty far from any pad
  Vec3 lastCar_;
  LevelOutcome outcome_ = LevelOutcome::Running;
  LossReason reason_ = LossReason::None;
  bool endedThisStep_ = false;
};

// "1:05" (whole seconds, rounded up so that 0:00 means the time is up).
std::string FormatTimeLeft(float seconds);

// Shows WinPanel for a won run, LostPanel (with its reason) for a lost one;
// nothing while running.
void ShowLevelResult(const LevelRun& run);

}  // namespace racer
