/*
 * Reads the level list from JSON and decides, frame by frame, whether a drive is won or lost.
 * LevelCatalogue::Parse turns each entry into a LevelGoal, and ForDrive hands out the one to play.
 * A LevelRun keeps its own copy of that goal beside the marks passed, the clock and the dry-tank
 * timer. Step moves this state on, Hud only reads it to build texts, and ShowLevelResult opens the
 * panel that fits the outcome.
 */
#include "driving/level_goals.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "bridge/ad_show.h"
#include "driving/lost_panel.h"
#include "driving/win_panel.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "shell/ui_manager.h"

namespace racer {

namespace {
const char* const kLevelsFile = "Levels/levels.json";

using Json = nlohmann::json;

// Reading one entry throws std::runtime_error with what is wrong; the
// caller names the entry.
float Number(const Json& j, const char* key, float def) {
  // A missing key quietly takes the default, but a key of the wrong type throws, so a typing slip
  // in a value rejects the whole entry.
  if (!j.contains(key)) return def;
  const Json& v = j.at(key);
  if (!v.is_number()) throw std::runtime_error(std::string(key) + " is not a number");
  auto f = v.get<float>();
  if (!std::isfinite(f)) throw std::runtime_error(std::string(key) + " is not finite");
  return f;
}

Vec3 Position(const Json& j, const char* key) {
  if (!j.contains(key)) throw std::runtime_error(std::string("no ") + key);
  const Json& v = j.at(key);
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    throw std::runtime_error(std::string(key) + " is not [x, y, z]");
  Vec3 p{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
    throw std::runtime_error(std::string(key) + " is not finite");
  return p;
}

// Texts are optional: a missing key or language leaves an empty string. Only a value that is not
// an object is an error.
TwoTexts Texts(const Json& j, const char* key) {
  TwoTexts t;
  if (!j.contains(key)) return t;
  const Json& v = j.at(key);
  if (!v.is_object()) throw std::runtime_error(std::string(key) + " is not {\"zh\", \"en\"}");
  if (v.contains("zh") && v.at("zh").is_string()) t.zh = v.at("zh").get<std::string>();
  if (v.contains("en") && v.at("en").is_string()) t.en = v.at("en").get<std::string>();
  return t;
}

SpawnPlace ReadSpawn(const Json& j) {
  if (!j.contains("spawn") || !j.at("spawn").is_object()) throw std::runtime_error("no spawn");
  const Json& s = j.at("spawn");
  return {Position(s, "position"), Number(s, "heading", 0)};
}

// Builds the goal in a local and returns it only when every check has passed, so a caller never
// receives a half-read level. Spawn, goal and marks are required; the other values keep the
// defaults of LevelGoal and Mark.
LevelGoal ReadLevel(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("not an object");
  LevelGoal g;
  g.name = Texts(j, "name");
  g.spawn = ReadSpawn(j);
  std::string kind = j.contains("goal") && j.at("goal").is_string() ? j.at("goal").get<std::string>() : "";
  if (kind == "reach") g.kind = GoalKind::Reach;
  else if (kind == "checkpoints") g.kind = GoalKind::Checkpoints;
  else throw std::runtime_error("goal is neither \"reach\" nor \"checkpoints\"");
  g.timeLimit = Number(j, "time", g.timeLimit);
  if (g.timeLimit <= 0) throw std::runtime_error("time is not above 0");
  g.dryGrace = Number(j, "dryGrace", g.dryGrace);
  if (g.dryGrace < 0) throw std::runtime_error("dryGrace is below 0");
  if (!j.contains("marks") || !j.at("marks").is_array() || j.at("marks").empty())
    throw std::runtime_error("no marks");
  for (const Json& m : j.at("marks")) {
    Mark mark;
    mark.position = Position(m, "position");
    mark.radius = Number(m, "radius", mark.radius);
    if (mark.radius <= 0) throw std::runtime_error("a mark's radius is not above 0");
    mark.name = Texts(m, "name");
    g.marks.push_back(std::move(mark));
  }
  // Hud names a single target for a reach goal, so more than one mark would not fit its text.
  if (g.kind == GoalKind::Reach && g.marks.size() != 1) throw std::runtime_error("a reach goal has one mark");
  return g;
}

float Across(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
std::string Metres(float d) { return std::to_string(static_cast<int>(std::lround(std::max(0.0f, d)))); }
}  // namespace

std::string TwoTexts::Text() const { return AdShow::AdFanYi(zh, en); }

// ---- the catalogue ------------------------------------------------------------------

LevelGoal LevelCatalogue::BuiltInFallback() {
  // Does not pass through ReadLevel, so edits here must keep its rules by hand: one mark for a
  // reach goal, and a radius and time above 0.
  LevelGoal g;
  g.name = {"自由驾驶", "Free drive"};
  g.kind = GoalKind::Reach;
  g.marks.push_back({{0, 0, 150}, 10, {"前方的标记", "the marker ahead"}});
  g.timeLimit = 180;
  return g;
}

LevelCatalogue::LevelCatalogue(Engine& engine) {
  std::string text;
  // Without the file the catalogue has no levels, and ForDrive answers with the built-in fallback.
  if (!engine.resources().ReadText(kLevelsFile, text)) {
    Log::Error(std::string("找不到关卡列表 ") + kLevelsFile);
    return;
  }
  *this = Parse(text, kLevelsFile);
}

const LevelCatalogue& LevelCatalogue::Get() { return Engine::Get().Facility<LevelCatalogue>(); }

LevelCatalogue LevelCatalogue::Parse(const std::string& text, const std::string& file) {
  LevelCatalogue out;
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next
  // check catches along with a wrong layout.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("levels") || !j.at("levels").is_array()) {
    Log::Error(file + ": 不是关卡列表");
    return out;
  }
  // Read before the levels, because an unreadable level is replaced by a copy of this one. If it
  // fails itself, the assignment never happens and the built-in goal stays.
  if (j.contains("fallback")) {
    try {
      out.fallback_ = ReadLevel(j.at("fallback"));
    } catch (const std::exception& e) {
      Log::Error(file + ": 默认关卡无法读取：" + e.what());
    }
  }
  int n = 0;
  for (const Json& entry : j.at("levels")) {
    ++n;
    try {
      out.levels_.push_back(ReadLevel(entry));
    } catch (const std::exception& e) {
      // The level keeps its place, so every later level keeps its spawn index.
      Log::Error(file + ": 第 " + std::to_string(n) + " 关无法读取，改用默认关卡：" + e.what());
      out.levels_.push_back(out.fallback_);
    }
  }
  return out;
}

const LevelGoal* LevelCatalogue::Level(int index) const {
  return index >= 0 && index < Count() ? &levels_[static_cast<size_t>(index)] : nullptr;
}

const LevelGoal& LevelCatalogue::ForDrive(int tempLevelId) const {
  if (const LevelGoal* g = Level(tempLevelId)) return *g;
  Log::Error("关卡编号 " + std::to_string(tempLevelId) + " 超出关卡列表（共 " + std::to_string(Count()) +
             " 关），使用默认关卡");
  return fallback_;
}

// ---- one drive ------------------------------------------------------------------------

LevelRun::LevelRun(LevelGoal goal) : goal_(std::move(goal)), timeLeft_(goal_.timeLimit) {
  lastCar_ = goal_.spawn.position;
}

bool LevelRun::Reached(const Mark& m, Vec3 car) const {
  return Across(car, m.position) <= m.radius;
}

// The flag set here lasts until the next Step clears it, so the caller has to check it between two
// steps.
void LevelRun::End(LevelOutcome outcome, LossReason reason) {
  outcome_ = outcome;
  reason_ = reason;
  endedThisStep_ = true;
}

LevelOutcome LevelRun::Step(float dt, const DriveSample& sample) {
  endedThisStep_ = false;
  if (outcome_ != LevelOutcome::Running) return outcome_;
  // A bad or negative frame time counts as no time, so the clock can neither run backwards nor
  // turn into NaN.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  Vec3 car = sample.carPosition;
  // A position that is not finite passes no mark and leaves the last good one for the HUD's
  // distance, while the clock and fuel checks carry on.
  bool known = std::isfinite(car.x) && std::isfinite(car.y) && std::isfinite(car.z);
  if (known) lastCar_ = car;

  // The goal first: reaching the last mark in the frame the time runs out
  // is still a win.
  while (known && next_ < static_cast<int>(goal_.marks.size()) && Reached(goal_.marks[next_], car)) ++next_;
  // The loop above may pass several marks in one frame if their circles overlap, but only in
  // order. A goal without marks would be won at the first Step, which is why ReadLevel refuses
  // one.
  if (next_ >= static_cast<int>(goal_.marks.size())) {
    End(LevelOutcome::Won, LossReason::None);
    return outcome_;
  }

  timeLeft_ -= dt;
  if (timeLeft_ <= 0) {
    timeLeft_ = 0;
    End(LevelOutcome::Lost, LossReason::TimeUp);
    return outcome_;
  }

  // A tank that runs dry near a pad can still be refilled; far from every
  // pad the level is lost once the grace has passed.
  if (sample.fuelEmpty && sample.farFromPad) {
    // Counts unbroken time only. With a grace of 5 s, 4 s dry and far followed by one frame near a
    // pad or with fuel starts again from 0.
    dryFar_ += dt;
    if (dryFar_ >= goal_.dryGrace) End(LevelOutcome::Lost, LossReason::OutOfFuel);
  } else {
    dryFar_ = 0;
  }
  return outcome_;
}

LevelHud LevelRun::Hud() const {
  LevelHud h;
  h.total = static_cast<int>(goal_.marks.size());
  h.passed = next_;
  h.timeLeft = timeLeft_;
  h.timeText = FormatTimeLeft(timeLeft_);
  h.hurry = outcome_ == LevelOutcome::Running && timeLeft_ < kHurrySeconds;
  std::string limit = FormatTimeLeft(goal_.timeLimit);
  const Mark* target = nullptr;
  // After the last mark next_ equals the total, so the index is held at the final mark and a won
  // run still has a target to show.
  if (!goal_.marks.empty()) target = &goal_.marks[static_cast<size_t>(std::min(next_, h.total - 1))];
  if (target) {
    h.target = target->position;
    h.targetRadius = target->radius;
    h.distance = Across(lastCar_, target->position);
  }
  std::string metres = Metres(h.distance);

  if (goal_.kind == GoalKind::Reach && target) {
    h.goalText = AdShow::AdFanYi("在" + limit + "内开到" + target->name.zh,
                                 "Drive to " + target->name.en + " within " + limit);
    h.progressText = AdShow::AdFanYi("还有" + metres + "米", metres + " m to go");
  } else {
    std::string n = std::to_string(h.total);
    // Shows the mark being driven to, counted from 1: with 2 of 5 passed it reads 3/5, and after
    // the fifth it stays at 5/5 instead of 6/5.
    std::string k = std::to_string(std::min(next_ + 1, h.total));
    h.goalText = AdShow::AdFanYi("在" + limit + "内按顺序通过" + n + "个检查点",
                                 "Pass " + n + " checkpoints in order within " + limit);
    h.progressText = AdShow::AdFanYi("检查点 " + k + "/" + n + " · " + metres + "米",
                                     "Checkpoint " + k + "/" + n + " · " + metres + " m");
  }

  switch (outcome_) {
    case LevelOutcome::Won: h.resultText = AdShow::AdFanYi("关卡完成！", "Level complete!"); break;
    case LevelOutcome::Lost:
      h.resultText = reason_ == LossReason::TimeUp
                         ? AdShow::AdFanYi("时间到了！", "Time is up!")
                         : AdShow::AdFanYi("油箱空了，附近没有加油站！", "Out of fuel, and no fuel pad nearby!");
      break;
    case LevelOutcome::Running: break;
  }
  return h;
}

std::string FormatTimeLeft(float seconds) {
  // 64.2 s rounds up to 65, giving 1 minute and 5 seconds, padded to "1:05". Negative or
  // non-finite input gives "0:00".
  long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::ceil(seconds)) : 0;
  std::string s = std::to_string(whole % 60);
  return std::to_string(whole / 60) + ":" + (s.size() < 2 ? "0" + s : s);
}

// Does not look at endedThisStep, so every call on a finished run asks for the panel again; call
// it just for the step that ended the run.
void ShowLevelResult(const LevelRun& run) {
  UIManager& ui = UIManager::Instance();
  switch (run.outcome()) {
    case LevelOutcome::Won:
      if (WinPanel* win = ui.ShowPanel<WinPanel>())
        win->SetSummary(AdShow::AdFanYi("剩余时间 ", "Time left ") + FormatTimeLeft(run.timeLeft()));
      break;
    case LevelOutcome::Lost:
      if (LostPanel* lost = ui.ShowPanel<LostPanel>()) lost->SetReason(run.Hud().resultText);
      break;
    case LevelOutcome::Running: break;
  }
}

}  // namespace racer
