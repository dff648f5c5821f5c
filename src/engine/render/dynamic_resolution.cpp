/*
 * Turns measured frame times into a render scale for the current quality level. AddFrame fills a
 * window of timings and, when it is full, moves a step count up or down by the window's median;
 * Scale converts that count into a scale when asked. Both compare the level the steps were taken
 * at with the current one, so steps never carry over to another level. The state is shared by the
 * whole process and has no lock.
 */
#include "engine/render/dynamic_resolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/settings.h"

namespace racer {

namespace {

struct State {
  bool enabled = false;
  double budgetMs = 1000.0 / 60;
  int level = -1;     // the quality level the steps below were taken at
  int steps = 0;      // kStep's below the level's scale
  int lightWindows = 0;
  int count = 0;
  int skip = 0;       // frames still to pass unweighed
  std::array<double, DynamicResolution::kWindowFrames> frames{};
};
State g_state;

const bool g_reset = (Engine::AtEngineEnd([] { DynamicResolution::Reset(); }), true);

int MaxSteps(const QualityLevel& q) {
  const float floor = std::min(q.minRenderScale, q.renderScale);
  // A scale of 1 with a floor of 0.7 allows 6 steps of 0.05; the small addition stops a quotient
  // rounded just below 6 from becoming 5.
  return std::max(0, static_cast<int>(std::floor((q.renderScale - floor) / DynamicResolution::kStep + 1e-3f)));
}

// A new level, or a new start: the level's own scale, a fresh window, and
// the first frames (shaders compiled for it, pictures uploaded) unweighed.
void Follow(int level) {
  if (g_state.level == level) return;
  g_state.level = level;
  g_state.steps = 0;
  g_state.lightWindows = 0;
  g_state.count = 0;
  g_state.skip = DynamicResolution::kSettleFrames;
}

}  // namespace

void DynamicResolution::SetEnabled(bool on) {
  g_state.enabled = on;
  Restart();
}

bool DynamicResolution::enabled() { return g_state.enabled; }

void DynamicResolution::SetBudgetMs(double ms) {
  // Written as a negated comparison so that NaN is refused too; the previous budget stays.
  if (!(ms > 0) || !std::isfinite(ms)) {
    Log::Error("dynamic resolution: a frame budget of " + std::to_string(ms) + " ms is refused");
    return;
  }
  g_state.budgetMs = ms;
}

double DynamicResolution::budgetMs() { return g_state.budgetMs; }

void DynamicResolution::AddFrame(double workMs) {
  if (!g_state.enabled || !std::isfinite(workMs) || workMs < 0) return;
  Follow(QualitySettings::GetQualityLevel());
  if (g_state.skip > 0) {
    --g_state.skip;
    return;
  }
  g_state.frames[g_state.count++] = workMs;
  if (g_state.count < kWindowFrames) return;
  g_state.count = 0;
  auto mid = g_state.frames.begin() + kWindowFrames / 2;
  // Only the middle element needs its place, the eighth smallest of 15. The reordering does no
  // harm, as the window is already used up.
  std::nth_element(g_state.frames.begin(), mid, g_state.frames.end());
  const double typical = *mid;
  const int maxSteps = MaxSteps(QualitySettings::current());
  // With a budget of 16.67 ms, a median above about 14.17 steps down at once, while stepping up
  // takes three windows in a row below about 10.83.
  if (typical > kDownShare * g_state.budgetMs) {
    g_state.lightWindows = 0;
    if (g_state.steps < maxSteps) ++g_state.steps;
  } else if (typical < kUpShare * g_state.budgetMs) {
    if (++g_state.lightWindows >= kUpWindows) {
      g_state.lightWindows = 0;
      if (g_state.steps > 0) --g_state.steps;
    }
  } else {
    // A window between the two shares breaks the run of light ones.
    g_state.lightWindows = 0;
  }
}

void DynamicResolution::Restart() {
  // No level matches -1, so Follow does not return early and clears the steps.
  g_state.level = -1;
  Follow(QualitySettings::GetQualityLevel());
}

float DynamicResolution::Scale() {
  const QualityLevel& q = QualitySettings::current();
  // After a level change the steps belong to the old level until the next weighed frame calls
  // Follow, so the new level's own scale is used meanwhile.
  if (!g_state.enabled || g_state.level != QualitySettings::GetQualityLevel()) return q.renderScale;
  const int steps = std::min(g_state.steps, MaxSteps(q));
  return std::max(std::min(q.minRenderScale, q.renderScale), q.renderScale - steps * kStep);
}

// Goes further than Restart: it also switches the feature off and restores the default budget.
void DynamicResolution::Reset() { g_state = State{}; }

}  // namespace racer
