#include "effects/scroll_uv_nature.h"

#include "engine/engine.h"

namespace racer {

RACER_REGISTER(ScrollUV_Nature, c.Field("scrollSpeed_X", &ScrollUV_Nature::scrollSpeed_X);
               c.Field("scrollSpeed_Y", &ScrollUV_Nature::scrollSpeed_Y))

void ScrollUV_Nature::Update() {
  auto* r = GetComponent<Renderer>();
  if (!r || !r->sharedMaterial()) return;
  const float t = static_cast<float>(Engine::Get().time().time);
  // Its own copy, so other users of the shared material stay still.
  r->material()->SetTextureOffset("_MainTex", {t * scrollSpeed_X, t * scrollSpeed_Y});
}

}  // namespace racer
