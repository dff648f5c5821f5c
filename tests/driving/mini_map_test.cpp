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

}  // namespace
}  // namespace racer
