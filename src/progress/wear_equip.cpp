/*
 * Turns the stored choice of wear and skin into what a model shows, and fills a board with labels
 * and pictures. WearEquip reads both numbers from the prefs on waking and again on each
 * itemsChanged signal, so a choice has to be stored before the signal is sent. ImageManage is
 * independent of it and sets its board up once.
 */
#include "progress/wear_equip.h"

#include "engine/engine.h"
#include "engine/prefs.h"
#include "progress/brawn_manager.h"

namespace racer {

RACER_REGISTER(WearEquip, c.Field("wears", &WearEquip::wears); c.Field("body", &WearEquip::body);
               c.Field("bodies", &WearEquip::bodies))
RACER_REGISTER(ImageManage, c.Field("imageList", &ImageManage::imageList); c.Field("images", &ImageManage::images);
               c.Field("texts", &ImageManage::texts); c.Field("dirs", &ImageManage::dirs))

void WearEquip::Awake() {
  Refresh();
  // Dropped when this model goes.
  BrawnManager::Instance().itemsChanged.Connect(this, &WearEquip::Refresh);
}

void WearEquip::Refresh() {
  Prefs& store = Engine::Get().prefs();
  for (auto& w : wears)
    if (w) w->SetActive(false);
  int32_t n = store.GetInt("CurrentWearNum", -1);
  // All wears were hidden above, so at most one shows. The default -1 shows none, and so does a 3
  // when `wears` holds three models.
  if (n >= 0 && n <= 3 && n < static_cast<int32_t>(wears.size()) && wears[n]) wears[n]->SetActive(true);
  if (!body || bodies.empty()) return;
  int32_t skin = store.GetInt("CurrentSkinNum", 0);
  // Unlike a wear, a number out of range falls back to the first picture: 7 with four bodies shows
  // picture 0.
  if (skin < 0 || skin >= static_cast<int32_t>(bodies.size())) skin = 0;
  body->sprite = bodies[static_cast<size_t>(skin)];
}

void ImageManage::Awake() {
  dirs = {"1-随机汽车", "2-火箭筒", "3-随即飞机", "4-散弹枪", "5-手雷无限",
          "6-随机坦克", "7-双倍阳光", "8-冲锋枪", "9-手雷*10", "10-子弹无限"};
  for (size_t i = 0; i < texts.size() && i < dirs.size(); ++i) {
    if (!texts[i]) continue;
    // Cuts at the first dash, so "9-手雷*10" is shown as "手雷*10".
    size_t dash = dirs[i].find('-');
    texts[i]->text = dash == std::string::npos ? dirs[i] : dirs[i].substr(dash + 1);
  }
  for (size_t i = 0; i < imageList.size() && i < images.size(); ++i)
    if (images[i]) images[i]->sprite = imageList[i];
}

}  // namespace racer
