// The driver's pictures, drawn from the game's own character model
// (src/progress/driver_model): every skin as the whole figure, each wear
// alone for the shop's wells and as a layer on the figure (the outfit
// model), the lucky-bag props and every weapon.
//
// A small software renderer: orthographic, flat shaded from one light,
// depth tested, drawn four times larger and averaged down; then the house
// outline and drop shadow around the silhouette.
#include <algorithm>
#include <cmath>
#include <limits>

#include "catalog.h"
#include "color.h"
#include "progress/driver_model.h"

namespace racer::art {

namespace {

using driver::Face;
using driver::Faces;
using driver::P3;

constexpr int kSuper = 4;

struct View {
  float yaw = 205, pitch = -8;  // degrees; yaw 180 faces the viewer
};

P3 ToView(P3 p, const View& v) {
  float a = v.yaw * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
  P3 q{p.x * cs + p.z * sn, p.y, -p.x * sn + p.z * cs};
  float b = v.pitch * 3.14159265f / 180.f, cb = std::cos(b), sb = std::sin(b);
  return {q.x, q.y * cb - q.z * sb, q.y * sb + q.z * cb};
}

struct Frame {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Frame FitOf(const Faces& faces, const View& v) {
  Frame f{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
          -std::numeric_limits<float>::max()};
  for (const Face& face : faces)
    for (P3 p : {face.a, face.b, face.c}) {
      P3 q = ToView(p, v);
      f.minX = std::min(f.minX, q.x);
      f.maxX = std::max(f.maxX, q.x);
      f.minY = std::min(f.minY, q.y);
      f.maxY = std::max(f.maxY, q.y);
    }
  return f;
}

// One supersampled layer: straight colour, coverage and depth per sample.
struct Layer {
  int w, h;
  std::vector<float> rgb, depth;
  std::vector<uint8_t> mine;  // 1 where this layer's own faces are nearest
  Layer(int w_, int h_)
      : w(w_), h(h_), rgb(size_t(w_) * h_ * 3, 0), depth(size_t(w_) * h_, std::numeric_limits<float>::max()),
        mine(size_t(w_) * h_, 0) {}
};

struct Placement {
  float scale, cx, cy, W, H;
  P3 Screen(P3 q) const { return {(q.x - cx) * scale + W * .5f, H * .5f - (q.y - cy) * scale, q.z}; }
};

Placement Place(const Frame& f, int w, int h, float margin) {
  float fw = f.maxX - f.minX, fh = f.maxY - f.minY;
  float avail = (std::min(w, h) - 2 * margin) * kSuper;
  float scale = avail / std::max(fw, fh);
  return {scale, (f.minX + f.maxX) * .5f, (f.minY + f.maxY) * .5f, float(w * kSuper), float(h * kSuper)};
}

// Draws faces into the layer; `paint` false only writes depth (an occluder).
void Raster(Layer& L, const Faces& faces, const View& v, const Placement& pl, bool paint) {
  const P3 light = [] {
    P3 l{-0.45f, 0.75f, -0.5f};
    float n = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    return P3{l.x / n, l.y / n, l.z / n};
  }();
  for (const Face& face : faces) {
    P3 a = ToView(face.a, v), b = ToView(face.b, v), c = ToView(face.c, v);
    P3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    P3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len <= 0) continue;
    n = {n.x / len, n.y / len, n.z / len};
    if (n.z > 0) n = {-n.x, -n.y, -n.z};  // the side that faces the viewer
    float lit = std::max(0.f, n.x * light.x + n.y * light.y + n.z * light.z);
    float k = 0.52f + 0.58f * lit + 0.08f * std::max(0.f, n.y);
    Color base = Hex(face.rgb);
    float col[3] = {std::min(1.f, base.r * k), std::min(1.f, base.g * k), std::min(1.f, base.b * k)};

    P3 s0 = pl.Screen(a), s1 = pl.Screen(b), s2 = pl.Screen(c);
    float area = (s1.x - s0.x) * (s2.y - s0.y) - (s1.y - s0.y) * (s2.x - s0.x);
    if (std::fabs(area) < 1e-6f) continue;
    int x0 = std::max(0, int(std::floor(std::min({s0.x, s1.x, s2.x}))));
    int x1 = std::min(L.w - 1, int(std::ceil(std::max({s0.x, s1.x, s2.x}))));
    int y0 = std::max(0, int(std::floor(std::min({s0.y, s1.y, s2.y}))));
    int y1 = std::min(L.h - 1, int(std::ceil(std::max({s0.y, s1.y, s2.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        float px = x + .5f, py = y + .5f;
        float w0 = ((s1.x - px) * (s2.y - py) - (s1.y - py) * (s2.x - px)) / area;
        float w1 = ((s2.x - px) * (s0.y - py) - (s2.y - py) * (s0.x - px)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float z = w0 * s0.z + w1 * s1.z + w2 * s2.z;
        size_t i = size_t(y) * L.w + x;
        if (z >= L.depth[i]) continue;
        L.depth[i] = z;
        L.mine[i] = paint ? 1 : 0;
        if (paint)
          for (int ch = 0; ch < 3; ++ch) L.rgb[i * 3 + ch] = col[ch];
      }
  }
}

// The layer averaged down to the picture: colour and coverage per pixel.
struct Flat {
  int w, h;
  std::vector<float> rgb, alpha;
};
Flat Down(const Layer& L, int w, int h) {
  Flat f{w, h, std::vector<float>(size_t(w) * h * 3, 0), std::vector<float>(size_t(w) * h, 0)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sum[3] = {0, 0, 0};
      int n = 0;
      for (int sy = 0; sy < kSuper; ++sy)
        for (int sx = 0; sx < kSuper; ++sx) {
          size_t i = size_t(y * kSuper + sy) * L.w + (x * kSuper + sx);
          if (!L.mine[i]) continue;
          ++n;
          for (int ch = 0; ch < 3; ++ch) sum[ch] += L.rgb[i * 3 + ch];
        }
      size_t o = size_t(y) * w + x;
      f.alpha[o] = float(n) / (kSuper * kSuper);
      if (n)
        for (int ch = 0; ch < 3; ++ch) f.rgb[o * 3 + ch] = sum[ch] / n;
    }
  return f;
}

// The largest coverage within `radius` pixels: the silhouette grown.
std::vector<float> Grow(const Flat& f, float radius) {
  std::vector<float> out(f.alpha.size(), 0);
  int r = int(std::ceil(radius));
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= f.w || yy >= f.h) continue;
          float d = std::sqrt(float(dx * dx + dy * dy));
          float edge = std::clamp(radius + .5f - d, 0.f, 1.f);
          best = std::max(best, f.alpha[size_t(yy) * f.w + xx] * edge);
        }
      out[size_t(y) * f.w + x] = best;
    }
  return out;
}

// Drop shadow, dark outline, then the figure itself.
void Compose(Canvas& c, const Flat& f, bool shadow) {
  const Color outline = Hex(0x050824);
  std::vector<float> grown = Grow(f, 3.f);
  if (shadow) {
    std::vector<float> soft = Grow(f, 6.f);
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        int sy = y - 6;
        if (sy < 0) continue;
        float a = soft[size_t(sy) * f.w + x] * .4f;
        if (a > 0) c.PutPixel(x, y, Hex(0x040621), a);
      }
  }
  for (size_t i = 0; i < grown.size(); ++i)
    if (grown[i] > 0) c.PutPixel(int(i % f.w), int(i / f.w), outline, grown[i] * .92f);
  for (size_t i = 0; i < f.alpha.size(); ++i)
    if (f.alpha[i] > 0)
      c.PutPixel(int(i % f.w), int(i / f.w), Color{f.rgb[i * 3], f.rgb[i * 3 + 1], f.rgb[i * 3 + 2], 1}, f.alpha[i]);
}

// Draws `faces` fitted into the picture; `occluders` hide what is behind
// them without being drawn (a wear's layer over the figure).
void Render(Canvas& c, const Faces& faces, const View& v, const Frame& frame, float margin, bool shadow,
            const Faces& occluders = {}) {
  Layer L(c.width() * kSuper, c.height() * kSuper);
  Placement pl = Place(frame, c.width(), c.height(), margin);
  if (!occluders.empty()) Raster(L, occluders, v, pl, false);
  Raster(L, faces, v, pl, true);
  Compose(c, Down(L, c.width(), c.height()), shadow);
}

// Every figure picture shares one frame, so a wear's layer lies exactly
// over any skin: the bare figure with the helmet and jacket on.
const View kFigureView{};
Frame FigureFrame() {
  using namespace driver;
  std::vector<Piece> all = BodyPieces(OutfitOf(Line::Run, 0));
  for (Wear w : {Wear::Helmet, Wear::Jacket})
    for (auto& p : WearPieces(w)) all.push_back(p);
  Frame f = FitOf(Posed(all, ShowcasePose()), kFigureView);
  return f;
}
constexpr float kFigureMargin = 14;

Faces FigureFaces(const driver::Outfit& o) { return driver::Posed(driver::BodyPieces(o), driver::ShowcasePose()); }
Faces WearFaces(driver::Wear w) { return driver::Posed(driver::WearPieces(w), driver::ShowcasePose()); }

void Figure(Canvas& c, const driver::Outfit& o) { Render(c, FigureFaces(o), kFigureView, FigureFrame(), kFigureMargin, true); }

void WearOnFigure(Canvas& c, driver::Wear w) {
  // The layer hides behind the head, body and limbs as it does when worn.
  Render(c, WearFaces(w), kFigureView, FigureFrame(), kFigureMargin, false,
         FigureFaces(driver::OutfitOf(driver::Line::Run, 0)));
}

// Worn, the gloves hang at the two hands, a body's width apart: alone they
// would be two specks in the well. Each glove is brought in beside the
// other, a small gap between them, so that the pair fills the picture.
Faces GlovesSideBySide() {
  using namespace driver;
  Faces out;
  const float gap = 0.05f;
  for (const Piece& piece : WearPieces(Wear::Gloves)) {
    Faces f = Posed({piece}, ShowcasePose());
    Frame box = FitOf(f, View{180, 0});  // straight on: x and y as in the model
    float half = (box.maxX - box.minX) * .5f;
    float centre = (box.minX + box.maxX) * .5f;
    // Each keeps its side; the straight-on view mirrors x, so the shift in
    // the model is the other way round.
    float to = centre > 0 ? half + gap * .5f : -half - gap * .5f;
    float dx = centre - to;
    for (Face face : f) {
      for (P3* p : {&face.a, &face.b, &face.c}) p->x += dx;
      out.push_back(face);
    }
  }
  return out;
}

void WearAlone(Canvas& c, driver::Wear w) {
  View v{200, -14};
  Faces f = w == driver::Wear::Gloves ? GlovesSideBySide() : WearFaces(w);
  Render(c, f, v, FitOf(f, v), 22, true);
}

void Weapon(Canvas& c, int id) {
  View v{68, -16};
  Faces f = driver::WeaponFaces(id);
  Render(c, f, v, FitOf(f, v), 18, true);
}

const char* LineName(driver::Line l) {
  switch (l) {
    case driver::Line::Korvo: return "korvo";
    case driver::Line::Run: return "run";
    case driver::Line::Velm: return "velm";
  }
  return "run";
}

}  // namespace

void AddDriver(Catalog& cat) {
  using namespace driver;
  for (Line line : {Line::Korvo, Line::Run, Line::Velm}) {
    const auto& outfits = Outfits(line);
    for (size_t i = 0; i < outfits.size(); ++i) {
      const Outfit* o = &outfits[i];
      cat.push_back({std::string("driver_") + LineName(line) + "_" + std::to_string(i), 256, 256, {}, false,
                     "character", [o](Canvas& c) { Figure(c, *o); }});
    }
  }
  for (int i = 0; i < kShopWears; ++i) {
    auto w = static_cast<Wear>(i);
    cat.push_back({"driver_wear_" + std::to_string(i), 256, 256, {}, false, "character",
                   [w](Canvas& c) { WearOnFigure(c, w); }});
  }
  for (int i = 0; i < kWears; ++i) {
    auto w = static_cast<Wear>(i);
    std::string name = std::string("wear_") + WearName(w);
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    cat.push_back({name, 256, 256, {}, false, "character", [w](Canvas& c) { WearAlone(c, w); }});
  }
  for (int i = 0; i < kWeapons; ++i)
    cat.push_back({"weapon_" + std::to_string(i), 256, 256, {}, false, "character", [i](Canvas& c) { Weapon(c, i); }});
}

}  // namespace racer::art
