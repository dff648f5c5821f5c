// Dynamic resolution: the 3-D view's render scale follows what a frame
// costs, so that a slow machine keeps its frame rate at the price of a
// softer picture for a while. The window loop gives each frame's work (from
// the frame's start until the GPU has finished its picture; neither the
// frame cap's sleep nor the display's wait counts). Every kWindowFrames
// frames the typical one (the median, so that a scene load's single long
// frame moves nothing) is weighed against the budget: above kDownShare of
// it the scale steps down by kStep, to the level's floor
// (QualityLevel::minRenderScale); below kUpShare for kUpWindows windows in
// a row it steps back up, to the level's own renderScale. The gap between
// the two shares is wider than one step's change of cost, so the scale
// settles rather than going back and forth. A change of quality level starts
// again from that level's scale, and so does a new scene (Restart); the
// first kSettleFrames after either (shaders compiled, pictures uploaded)
// are not weighed.
// Off (the default, and for measuring or scripted runs whose pictures must
// replay), the level's scale holds.
#pragma once

namespace racer {

class DynamicResolution {
 public:
  static constexpr int kWindowFrames = 15;
  static constexpr float kStep = 0.05f;
  static constexpr double kDownShare = 0.85;
  static constexpr double kUpShare = 0.65;
  static constexpr int kUpWindows = 3;
  static constexpr int kSettleFrames = 30;

  // Turning it on or off starts again from the level's scale.
  static void SetEnabled(bool on);
  static bool enabled();
  // The time a frame may take, in milliseconds (1000 / the frame rate
  // aimed at); values of zero or less are refused and logged.
  static void SetBudgetMs(double ms);
  static double budgetMs();
  static void AddFrame(double workMs);
  // A new screen: the level's own scale, and its first frames not weighed.
  static void Restart();
  // The 3-D view's scale for this frame: the current level's renderScale,
  // lowered while frames run over the budget, never under its floor.
  static float Scale();
  static void Reset();
};

}  // namespace racer
