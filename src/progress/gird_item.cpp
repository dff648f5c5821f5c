/*
 * Keeps a nine-grid cell's cover in step with its state and prepares the prize picture beneath it,
 * which stays at zero scale until its box is opened.
 */
#include "progress/gird_item.h"

#include "engine/tween.h"
#include "progress/gird_panel.h"
#include "shell/ui_manager.h"

namespace racer {

RACER_REGISTER(GirdItem, c.Field("id", &GirdItem::id); c.Field("state", &GirdItem::state); c.Field("box", &GirdItem::box))
RACER_REGISTER(GirdImg, c.Field("id", &GirdImg::id); c.Field("type", &GirdImg::type); c.Field("state", &GirdImg::state);
               c.Field("reward", &GirdImg::reward))

void GirdItem::UpdateState(int32_t s) {
  state = s;
  if (s == 0 && box) box->SetActive(true);
  else if (s == 1 && box) box->SetActive(false);
}

// type and state must be set before this call: they choose the sprite and whether the picture
// grows at once.
void GirdImg::InitItem() {
  reward = GetComponent<Image>();
  if (!reward) return;
  if (GirdPanel* panel = UIManager::Instance().GetPanel<GirdPanel>()) reward->sprite = panel->GetImg(type);
  transform()->SetLocalScale({0, 0, 0});
  if (state == 1) ShowImg();
}

void GirdImg::ShowImg() { Tweens::Scale(transform(), {1, 1, 1}, 1.0f)->SetUpdate(true); }

}  // namespace racer
