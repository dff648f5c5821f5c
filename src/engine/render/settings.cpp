#include "engine/render/settings.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

namespace {
int g_qualityLevel = 3;
}  // namespace

Color RenderSettings::ambientLight;
Color RenderSettings::skyTopColor;
Color RenderSettings::skyHorizonColor;
Color RenderSettings::skyBottomColor;
MaterialPtr RenderSettings::skybox;
bool RenderSettings::fog;
Color RenderSettings::fogColor;
float RenderSettings::fogStartDistance;
float RenderSettings::fogEndDistance;

void RenderSettings::Reset() {
  ambientLight = Color(0.36f, 0.38f, 0.42f, 1);
  skyTopColor = Color(0.32f, 0.5f, 0.78f, 1);
  skyHorizonColor = Color(0.75f, 0.82f, 0.9f, 1);
  skyBottomColor = Color(0.35f, 0.33f, 0.3f, 1);
  skybox.reset();
  fog = false;
  fogColor = skyHorizonColor;
  fogStartDistance = 30;
  fogEndDistance = 300;
}

namespace {
// Settings are plain values the game assigns; each engine starts from the
// defaults.
const bool g_settingsReady = (RenderSettings::Reset(), true);
const bool g_settingsReset = (Engine::AtEngineEnd([] {
                                RenderSettings::Reset();
                                QualitySettings::Reset();
                              }),
                              true);
}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() {
  // Six levels, as the game's options index them (0, 1, 3 and 5 are offered).
  // "High", the default, is the one a two-thread software rasteriser is to
  // hold sixty frames a second with at 1280x720: no multisampling there, as
  // that alone costs more than the rest of the frame, and the 3-D view at
  // three quarters of the screen's size (56 % of its pixels, stretched
  // bilinearly; the interface stays sharp), as its pixels are most of the
  // frame; "Medium" is not sharper. Where a frame still runs over (a busy
  // stretch of the drive, a slower machine), dynamic resolution may take the
  // view down to half the screen's size ("floor") until there is room again.
  // The two levels above are the player's choice to spend more, at a scale
  // that holds.
  // clang-format off
  //  name         lights  AA  scale  floor shadow map  refl particles foliage distance
  static const std::vector<QualityLevel> table = {
      {"Very Low",  0, 0, 0.5f,  0.5f, 0, 0,    64,  0.25f, 0.25f, 150},
      {"Low",       0, 0, 0.75f, 0.5f, 1, 0,    128, 0.5f,  0.5f,  250},
      {"Medium",    1, 0, 0.75f, 0.5f, 1, 0,    256, 0.75f, 0.75f, 400},
      {"High",      1, 0, 0.75f, 0.5f, 1, 512,  256, 1.0f,  1.0f,  600},
      {"Very High", 1, 2, 1.0f,  1.0f, 2, 1024, 512, 1.0f,  1.0f,  900},
      {"Ultra",     2, 4, 1.0f,  1.0f, 2, 2048, 1024, 1.0f, 1.0f,  1500}};
  // clang-format on
  return table;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const QualityLevel& l : levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::pixelLightCount = 1;

int QualitySettings::GetQualityLevel() { return g_qualityLevel; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  (void)applyExpensiveChanges;  // every change here is cheap: samples and lighting take effect next frame
  int last = static_cast<int>(levels().size()) - 1;
  if (level < 0 || level > last) {
    Log::Error("quality level " + std::to_string(level) + " is not one of 0.." + std::to_string(last));
    level = std::clamp(level, 0, last);
  }
  g_qualityLevel = level;
  pixelLightCount = levels()[level].pixelLightCount;
}

const QualityLevel& QualitySettings::current() { return levels()[g_qualityLevel]; }

void QualitySettings::Reset() {
  g_qualityLevel = 3;
  pixelLightCount = levels()[3].pixelLightCount;
}

}  // namespace racer
