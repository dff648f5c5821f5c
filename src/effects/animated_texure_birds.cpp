/*
 * Turns the engine's clock into a sheet cell and writes that cell's offset and scale to the main
 * texture. The frame is computed from absolute time, so no counter is kept between updates.
 */
#include "effects/animated_texure_birds.h"

#include <cmath>

#include "engine/engine.h"

namespace racer {

RACER_REGISTER(Animated_Texure_birds, c.Field("uvAnimationTileX", &Animated_Texure_birds::uvAnimationTileX);
               c.Field("uvAnimationTileY", &Animated_Texure_birds::uvAnimationTileY);
               c.Field("framesPerSecond", &Animated_Texure_birds::framesPerSecond))

Animated_Texure_birds::Frame Animated_Texure_birds::FrameAt(double time, int tileX, int tileY, float fps) {
  // A sheet set to no tiles (bad scene data) would divide by zero.
  if (tileX < 1 || tileY < 1) return {0, 0, 0, {0, 0}, {1, 1}};
  const Vec2 size{1.0f / static_cast<float>(tileX), 1.0f / static_cast<float>(tileY)};
  const double whole = std::floor(time * fps);
  const long long count = static_cast<long long>(tileX) * tileY;
  // The remainder is taken in double before the cast, so a huge time cannot overflow the integer.
  // With 6 by 1 tiles at 1 fps, time 7.5 gives 7, then index 1.
  long long index = std::isfinite(whole) ? static_cast<long long>(std::fmod(whole, static_cast<double>(count))) : 0;
  if (index < 0) index += count;  // time before the start
  const int u = static_cast<int>(index % tileX), v = static_cast<int>(index / tileX);
  // Row 0 has the highest offset: on a 4 by 2 sheet, index 1 sits at (0.25, 0.5) and index 5 at
  // (0.25, 0).
  return {static_cast<int>(index), u, v, {u * size.x, 1.0f - size.y - v * size.y}, size};
}

void Animated_Texure_birds::Update() {
  auto* r = GetComponent<Renderer>();
  if (!r || !r->sharedMaterial()) return;
  Frame f = FrameAt(Engine::Get().time().time, uvAnimationTileX, uvAnimationTileY, framesPerSecond);
  MaterialPtr m = r->material();
  m->SetTextureOffset("_MainTex", f.offset);
  m->SetTextureScale("_MainTex", f.scale);
}

}  // namespace racer
