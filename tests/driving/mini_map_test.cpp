#include <gtest/gtest.h>

#include "driving/mini_map.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

class MiniMapTest : public World {};

// The in-game panel, and its maps, live on from one drive to the next.
TEST_F(MiniMapTest, ANewWorldReplacesTheMarksOfTheLastOne) {
  GameObject* map = engine().CreateObject("MinMap", true);
  GameObject* roads = engine().CreateObject("Roads", true, map->transform());
  GameObject* pads = engine().CreateObject("Pads", true, map->transform());
  auto* mm = map->AddComponent<MiniMap>();
  const std::vector<MapRoad> world = {{{0, 0}, {100, 0}}, {{0, 0}, {0, 100}}};
  const std::vector<Vec2> fuel = {{10, 10}, {20, 20}, {30, 30}};
  for (int drive = 0; drive < 3; ++drive) {
    mm->SetWorld(world, fuel);
    RunFrames(1);
    EXPECT_EQ(roads->transform()->childCount(), 2) << "drive " << drive;
    EXPECT_EQ(pads->transform()->childCount(), 3) << "drive " << drive;
  }
}

// The island's drive gives its maps a ground picture and larger pad marks;
// the next drive's world takes both away.
TEST_F(MiniMapTest, APictureLiesUnderTheMarksUntilTheNextWorld) {
  GameObject* map = engine().CreateObject("MinMap", true);
  dynamic_cast<RectTransform*>(map->transform())->SetSize({200, 200});
  GameObject* pads = engine().CreateObject("Pads", true, map->transform());
  auto* mm = map->AddComponent<MiniMap>();
  mm->followCar = false;
  mm->worldRadius = 100;  // one map unit a metre
  mm->SetWorld({}, {{50, 0}}, 20);
  auto picture = std::make_shared<Texture>();
  mm->SetPicture(picture, {-100, -50}, {100, 150});
  RunFrames(1);
  Transform* first = map->transform()->children().front();
  ASSERT_EQ(first->gameObject()->name, "Picture");
  auto* placed = dynamic_cast<RectTransform*>(first);
  EXPECT_EQ(placed->anchoredPosition, (Vec2{0, 50}));
  EXPECT_EQ(placed->sizeDelta, (Vec2{200, 200}));
  auto* mark = dynamic_cast<RectTransform*>(pads->transform()->children().front());
  EXPECT_EQ(mark->sizeDelta, (Vec2{20, 20}));

  mm->SetWorld({}, {{50, 0}});
  RunFrames(1);
  for (Transform* c : map->transform()->children()) EXPECT_NE(c->gameObject()->name, "Picture");
  mark = dynamic_cast<RectTransform*>(pads->transform()->children().front());
  EXPECT_EQ(mark->sizeDelta, (Vec2{10, 10}));
}

}  // namespace
}  // namespace racer
