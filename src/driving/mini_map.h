// A map of the world drawn with interface images: roads and refuelling pads
// as flat shapes, the goal as a star and the car as an arrow turned to its
// heading. The small map follows the car; the large one shows the whole
// world.
#pragma once
#include <vector>

#include "engine/gameobject.h"
#include "engine/resources.h"

namespace racer {

class RectTransform;

// A straight road of the world, across the ground (x, z in metres).
struct MapRoad {
  Vec2 from, to;
  float width = 10;
};

class MiniMap : public Component {
  RACER_CLASS(MiniMap, Component)

  Ref<Transform> car;
  Vec3 goal{};
  bool hasGoal = false;
  bool followCar = true;   // centred on the car; otherwise on worldCenter
  Vec2 worldCenter{0, 0};
  float worldRadius = 160; // metres from the centre to the map's edge

  // Lays the roads and pads out (children of "Roads" and "Pads"), in place
  // of those of an earlier world (and of its picture). A pad's mark is drawn
  // at least `padMarkMin` map units across.
  void SetWorld(const std::vector<MapRoad>& roads, const std::vector<Vec2>& pads, float padMarkMin = 8);
  // A picture of the ground under the marks (a terrain's land and sea),
  // spread over the world from `min` to `max` (x, z); null takes it away.
  void SetPicture(TexturePtr picture, Vec2 min, Vec2 max);
  // Where a point of the world falls on the map, in the map's local units.
  Vec2 MapPoint(Vec3 world) const;

  void LateUpdate() override;

 private:
  float Scale() const;  // map units per metre
  Vec2 Centre() const;
  std::vector<MapRoad> roads_;
  std::vector<Vec2> pads_;
  float padMarkMin_ = 8;
  std::vector<Ref<RectTransform>> roadMarks_, padMarks_;
  Ref<RectTransform> picture_;
  Vec2 pictureMin_{}, pictureMax_{};
  void Place();
};

}  // namespace racer
