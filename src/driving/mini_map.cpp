/*
 * Draws the world as interface images by turning ground positions (x, z) into map units around a
 * centre. SetWorld builds one mark per road and pad, SetPicture adds the image beneath them, and
 * both finish in Place, which sets positions and sizes. LateUpdate repeats Place only when
 * following the car, then moves the goal and car markers. Without following, worldCenter and
 * worldRadius must be set before SetWorld or SetPicture, or the marks keep the old layout.
 */
#include "driving/mini_map.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui.h"

namespace racer {

RACER_REGISTER(MiniMap, c.Field("car", &MiniMap::car); c.Field("goal", &MiniMap::goal);
               c.Field("hasGoal", &MiniMap::hasGoal); c.Field("followCar", &MiniMap::followCar);
               c.Field("worldCenter", &MiniMap::worldCenter); c.Field("worldRadius", &MiniMap::worldRadius))

namespace {

// Searches direct children only; null when the name is absent or the first match has no
// RectTransform.
RectTransform* Child(Transform* t, const char* name) {
  for (Transform* c : t->children())
    if (c->gameObject()->name == name) return dynamic_cast<RectTransform*>(c);
  return nullptr;
}

// Marks ignore raycasts, so they don't catch clicks meant for the interface.
RectTransform* Mark(Transform* parent, const std::string& name, Color color) {
  GameObject* g = Engine::Get().CreateObject(name, true, parent);
  auto* image = g->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = false;
  return dynamic_cast<RectTransform*>(g->transform());
}

}  // namespace

// The shorter side decides, so the full radius fits both ways: a 200 by 240 map with radius 160
// gives 100 / 160 = 0.625 units per metre. A radius of 0 or less falls back to 1.
float MiniMap::Scale() const {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  const float half = rt ? std::min(rt->rect().width, rt->rect().height) * 0.5f : 100;
  return worldRadius > 0 ? half / worldRadius : 1;
}

Vec2 MiniMap::Centre() const {
  if (followCar && car) return {car->position().x, car->position().z};
  return worldCenter;
}

// The Vec2 centre holds world z in its y. With centre (0, 0) and scale 0.625, world x 80, z -40
// lands on (50, -25).
Vec2 MiniMap::MapPoint(Vec3 world) const {
  const Vec2 c = Centre();
  const float s = Scale();
  return {(world.x - c.x) * s, (world.z - c.y) * s};
}

void MiniMap::SetWorld(const std::vector<MapRoad>& roads, const std::vector<Vec2>& pads, float padMarkMin) {
  // The in-game panel outlives a drive, so the next drive's world replaces
  // the marks of the last one.
  for (const auto* marks : {&roadMarks_, &padMarks_})
    for (const Ref<RectTransform>& m : *marks)
      if (m) Engine::Get().Destroy(m->gameObject());
  roadMarks_.clear();
  padMarks_.clear();
  // This drops the picture too, so a new world's SetPicture has to come after SetWorld.
  SetPicture(nullptr, {}, {});
  roads_ = roads;
  pads_ = pads;
  padMarkMin_ = padMarkMin;
  if (RectTransform* layer = Child(transform(), "Roads"))
    for (size_t i = 0; i < roads_.size(); ++i) roadMarks_.push_back(Mark(layer, "Road", Color::Hex(0x55617A)));
  if (RectTransform* layer = Child(transform(), "Pads"))
    for (size_t i = 0; i < pads_.size(); ++i) padMarks_.push_back(Mark(layer, "Pad", Color::Hex(0x2FBF71)));
  Place();
}

void MiniMap::SetPicture(TexturePtr picture, Vec2 min, Vec2 max) {
  if (!picture) {
    if (picture_) Engine::Get().Destroy(picture_->gameObject());
    picture_ = nullptr;
    return;
  }
  if (!picture_) {
    GameObject* g = Engine::Get().CreateObject("Picture", true, transform());
    g->AddComponent<RawImage>()->raycastTarget = false;
    picture_ = dynamic_cast<RectTransform*>(g->transform());
    // Under the roads, pads and markers.
    g->transform()->SetAsFirstSibling();
  }
  picture_->GetComponent<RawImage>()->texture = std::move(picture);
  pictureMin_ = min;
  pictureMax_ = max;
  Place();
}

void MiniMap::Place() {
  const float s = Scale();
  if (RectTransform* p = picture_.get()) {
    const Vec2 a = MapPoint({pictureMin_.x, 0, pictureMin_.y}), b = MapPoint({pictureMax_.x, 0, pictureMax_.y});
    p->anchoredPosition = (a + b) * 0.5f;
    p->SetSize({std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
  }
  for (size_t i = 0; i < roads_.size() && i < roadMarks_.size(); ++i) {
    RectTransform* r = roadMarks_[i].get();
    if (!r) continue;
    const MapRoad& road = roads_[i];
    Vec2 a = MapPoint({road.from.x, 0, road.from.y}), b = MapPoint({road.to.x, 0, road.to.y});
    Vec2 d = b - a;
    r->anchoredPosition = (a + b) * 0.5f;
    // One road width is added to the length, half at each end, so roads meeting at a corner
    // overlap. At scale 0.625 a 100 m road 10 m wide becomes 6.25 by 68.75 units; thin roads stay
    // at least 2 wide.
    r->SetSize({std::max(2.0f, road.width * s), d.Length() + road.width * s});
    // Map up is world +z; a road along +x turns a quarter to the right.
    r->SetLocalEulerAngles({0, 0, -std::atan2(d.x, d.y) * kRad2Deg});
  }
  for (size_t i = 0; i < pads_.size() && i < padMarks_.size(); ++i) {
    if (RectTransform* r = padMarks_[i].get()) {
      r->anchoredPosition = MapPoint({pads_[i].x, 0, pads_[i].y});
      // A pad counts as 10 m across: 6.25 units at scale 0.625, raised to padMarkMin when that is
      // 8.
      r->SetSize({std::max(padMarkMin_, 10 * s), std::max(padMarkMin_, 10 * s)});
    }
  }
}

void MiniMap::LateUpdate() {
  // The small map moves with the car; the whole-world map stays put.
  if (followCar) Place();
  const float half = Scale() * worldRadius;
  auto clampToEdge = [half](Vec2 p) {
    const float m = std::max(std::fabs(p.x), std::fabs(p.y));
    // Scaling both coordinates keeps the direction from the centre: with half 100 the limit is 92,
    // so (184, 46) becomes (92, 23).
    return m > half * 0.92f ? p * (half * 0.92f / m) : p;
  };
  if (RectTransform* g = Child(transform(), "Goal")) {
    g->gameObject()->SetActive(hasGoal);
    if (hasGoal) g->anchoredPosition = clampToEdge(MapPoint(goal));
  }
  if (RectTransform* c = Child(transform(), "Car")) {
    c->gameObject()->SetActive(static_cast<bool>(car));
    if (car) {
      c->anchoredPosition = clampToEdge(MapPoint(car->position()));
      const Vec3 f = car->forward();
      c->SetLocalEulerAngles({0, 0, -std::atan2(f.x, f.z) * kRad2Deg});
    }
  }
}

}  // namespace racer
