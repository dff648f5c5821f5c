/*
 * Finds level places by sampling discs of ground on a regular scan, ranking them by the spread of
 * their heights and taking them greedily while they keep their distance. The same disc sampler
 * gives the mean height to which ground is then flattened, so search and levelling see the same
 * points. Levelling and clearing each read a block of cells round the site, change it and write it
 * back. Positions come in as metres and are turned into fractions of the terrain or into cell
 * indices at each access.
 */
#include "terrain/flat_sites.h"

#include <algorithm>
#include <cmath>

#include "engine/terrain/terrain_data.h"

namespace racer {

namespace {

// The heights over a disc: a 5 x 5 grid across it, the corners left out.
struct DiscHeights {
  // The bounds start beyond real heights, so the first sample replaces both.
  float lo = 1e30f, hi = -1e30f, sum = 0;
  int n = 0;
};

DiscHeights SampleDisc(const TerrainData& d, Vec2 at, float radius) {
  DiscHeights h;
  for (int j = -2; j <= 2; ++j)
    for (int i = -2; i <= 2; ++i) {
      // Drops just the four corners (4 + 4 = 8) and keeps points such as (2, 1), where the sum is
      // 5: 21 samples in all. Those outermost ones lie about 1.12 radii from the centre.
      if (i * i + j * j > 5) continue;
      const Vec2 p{at.x + radius * i / 2.0f, at.y + radius * j / 2.0f};
      const float v = d.GetInterpolatedHeight(p.x / d.size.x, p.y / d.size.z);
      h.lo = std::min(h.lo, v);
      h.hi = std::max(h.hi, v);
      h.sum += v;
      ++h.n;
    }
  return h;
}

}  // namespace

std::vector<Vec2> FindFlatSites(const TerrainData& data, int count, const FlatSiteRules& rules) {
  struct Candidate {
    Vec2 at;
    float unevenness;
  };
  std::vector<Candidate> candidates;
  const float step = std::max(1.0f, rules.step);
  // At least one radius, so no sample of a candidate's disc falls off the terrain even when
  // edgeMargin is small.
  const float margin = std::max(rules.edgeMargin, rules.radius);
  for (float z = margin; z <= data.size.z - margin; z += step)
    for (float x = margin; x <= data.size.x - margin; x += step) {
      const DiscHeights h = SampleDisc(data, {x, z}, rules.radius);
      // Tests the lowest sample, not the mean: one wet corner rules the whole disc out.
      if (h.lo < rules.waterHeight + rules.minAboveWater) continue;
      candidates.push_back({{x, z}, h.hi - h.lo});
    }
  // Flattest first; equal ones keep their scan order, so the choice never
  // depends on the sort.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.unevenness < b.unevenness; });
  std::vector<Vec2> sites;
  for (const Candidate& c : candidates) {
    // The signed comparison makes a zero or negative count return no sites.
    if (static_cast<int>(sites.size()) >= count) break;
    // True for an empty list, so the flattest candidate is taken first whatever the spacing.
    const bool apart = std::all_of(sites.begin(), sites.end(),
                                   [&](Vec2 s) { return (s - c.at).Length() >= rules.spacing; });
    if (apart) sites.push_back(c.at);
  }
  return sites;
}

float LevelGround(TerrainData& data, Vec2 at, float radius, float blend) {
  const DiscHeights disc = SampleDisc(data, at, radius);
  const float level = disc.n ? disc.sum / disc.n : 0;
  const int n = data.heightmapResolution();
  const Vec3 cell = data.heightmapScale();
  // A terrain without extent would divide by zero below; the mean is still returned, but nothing
  // is written.
  if (n < 2 || !(cell.x > 0) || !(cell.z > 0) || !(data.size.y > 0)) return level;
  const float reach = radius + std::max(0.0f, blend);
  // Rounded outwards and then cut to the grid, so the box holds every sample within reach. A site
  // far off the terrain leaves an empty range, caught below.
  const int x0 = std::max(0, static_cast<int>(std::floor((at.x - reach) / cell.x)));
  const int x1 = std::min(n - 1, static_cast<int>(std::ceil((at.x + reach) / cell.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor((at.y - reach) / cell.z)));
  const int y1 = std::min(n - 1, static_cast<int>(std::ceil((at.y + reach) / cell.z)));
  if (x1 < x0 || y1 < y0) return level;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::vector<float> rows = data.GetHeights(x0, y0, w, h);
  // The height samples are fractions of the terrain's height, while level is in metres.
  const float target = level / data.size.y;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = (Vec2{(x0 + x) * cell.x, (y0 + y) * cell.z} - at).Length();
      if (d >= reach) continue;
      // 1 on the disc, easing to 0 at its blend's outer edge.
      float t = d <= radius || blend <= 0 ? 1 : 1 - (d - radius) / blend;
      // Smoothstep: its slope is 0 at both ends, so no crease shows where the blend begins or
      // stops. With radius 11 and blend 8, a sample at 17 m has t = 0.25 and moves 0.16 of the way
      // to the target.
      t = t * t * (3 - 2 * t);
      float& v = rows[static_cast<size_t>(y) * w + x];
      v += (target - v) * t;
    }
  data.SetHeights(x0, y0, w, h, rows);
  return level;
}

void ClearFoliage(TerrainData& data, Vec2 at, float radius) {
  auto& trees = data.treeInstances;
  const size_t before = trees.size();
  trees.erase(std::remove_if(trees.begin(), trees.end(),
                             [&](const TreeInstance& t) {
                               // Tree positions are fractions of the terrain size, so they are
                               // scaled to metres before measuring.
                               return (Vec2{t.position.x * data.size.x, t.position.z * data.size.z} - at).Length() <
                                      radius;
                             }),
              trees.end());
  // The version moves only when a tree really went.
  if (trees.size() != before) ++data.treesVersion;

  const int R = data.detailResolution();
  if (R <= 0) return;
  const float cx = data.size.x / R, cz = data.size.z / R;
  const int x0 = std::max(0, static_cast<int>((at.x - radius) / cx)), x1 = std::min(R - 1, static_cast<int>((at.x + radius) / cx));
  const int y0 = std::max(0, static_cast<int>((at.y - radius) / cz)), y1 = std::min(R - 1, static_cast<int>((at.y + radius) / cz));
  if (x1 < x0 || y1 < y0) return;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  for (int layer = 0; layer < static_cast<int>(data.detailPrototypes().size()); ++layer) {
    std::vector<int> cells = data.GetDetailLayer(x0, y0, w, h, layer);
    // 0.71 is just over half the diagonal of a unit square; adding that much of the longer cell
    // side to the radius catches cells whose centre is outside the disc.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        // A cell goes when any of it lies on the disc.
        if ((Vec2{(x0 + x + 0.5f) * cx, (y0 + y + 0.5f) * cz} - at).Length() < radius + 0.71f * std::max(cx, cz))
          cells[static_cast<size_t>(y) * w + x] = 0;
    data.SetDetailLayer(x0, y0, layer, w, h, cells);
  }
}

}  // namespace racer
