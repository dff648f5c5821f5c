// The stored graphics level is the one drawn from the first frame of a
// start, before any screen that shows it has been opened.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/render.h"
#include "garage/showroom/quality.h"
#include "support/world.h"

namespace racer {
namespace {

class QualityAtStart : public World {};

TEST_F(QualityAtStart, TheStoredLevelHoldsFromTheStartAndABadOneIsClamped) {
  struct Case {
    int stored;
    int drawn;
  };
  for (Case c : {Case{0, 0}, Case{5, 5}, Case{1, 1}, Case{42, 5}}) {
    Boot({});
    engine().prefs().SetInt(kQualityLevelKey, c.stored);
    engine().prefs().Save();
    Boot({});
    StartGame();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.drawn) << "stored " << c.stored;
  }
  Boot({});
  engine().prefs().DeleteKey(kQualityLevelKey);
  engine().prefs().Save();
  Boot({});
  StartGame();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), kDefaultQualityLevel);
}

}  // namespace
}  // namespace racer
