// racer_terrain_art: draws the terrain's pictures into the assets folder.
//
//   racer_terrain_art <assets-dir>           (writes them)
//   racer_terrain_art --check <assets-dir>   (are the committed ones what the code draws?)
//
// "Grass" and "Grass2" are the tufts of the grass detail layers; the
// Terrain/ pictures are the ground layers' tiling textures, neutral light
// grey so that each layer's colour tints them. Output is deterministic.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "canvas.h"

using namespace racer::art;

namespace {

// Renders a fixed table of square pictures into PNG files, or checks that the existing files still
// match. Pictures() pairs a relative path and size with a draw function; main() gives each a fresh
// canvas, runs the function and writes the result. The draw functions build on Tuft and Speckle,
// which take randomness only from a locally seeded Lcg, so no picture depends on another or on
// their order. In check mode the output goes to a temporary folder and SameFile compares it with
// the target.
struct TerrainPicture {
  std::string path;  // under assets/, without ".png"
  int size;
  std::function<void(Canvas&)> draw;
};

// A small deterministic random sequence (the same on every machine).
struct Lcg {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in [0, 1)
    // and never rounds up to 1.
    return static_cast<float>(s >> 8) / static_cast<float>(1 << 24);
  }
};

void Blade(Canvas& c, float x, float height, float width, float lean, Color base, Color tip) {
  const float h = static_cast<float>(c.height());
  // Five points run up one side, over the tip and down the other. The root sits on the canvas
  // bottom and is twice `width` across, and the middle shifts by half the lean, which bends the
  // blade.
  std::vector<Vec2> pts = {{x - width, h}, {x + lean * 0.5f + width * 0.4f, h - height * 0.55f},
                           {x + lean, h - height}, {x + lean * 0.5f - width * 0.2f, h - height * 0.5f}, {x + width, h}};
  c.Fill(Polygon(pts), Linear({x, h}, {x + lean, h - height}, base, tip));
}

void Tuft(Canvas& c, uint32_t seed, Color base, Color tip, int blades) {
  Lcg r{seed};
  const float w = static_cast<float>(c.width());
  for (int i = 0; i < blades; ++i) {
    // Each blade takes five numbers in a fixed order, so adding or moving a draw changes the look
    // of the whole tuft. On a 128-pixel canvas, roots fall between about 15 and 113.
    float x = w * (0.12f + 0.76f * r.Next());
    float height = c.height() * (0.45f + 0.5f * r.Next());
    float lean = (r.Next() - 0.5f) * w * 0.35f;
    float shade = 0.8f + 0.2f * r.Next();
    Blade(c, x, height, w * (0.025f + 0.02f * r.Next()), lean, Color{base.r * shade, base.g * shade, base.b * shade, 1},
          tip);
  }
}

// Speckles that wrap round the edges, so the picture tiles without seams.
void Speckle(Canvas& c, uint32_t seed, int count, float rmin, float rmax, Color dark, Color light) {
  Lcg r{seed};
  const float s = static_cast<float>(c.width());
  for (int i = 0; i < count; ++i) {
    // Braces evaluate left to right, so x is always drawn before y.
    Vec2 p{r.Next() * s, r.Next() * s};
    float radius = rmin + (rmax - rmin) * r.Next();
    Color col = r.Next() < 0.5f ? dark : light;
    col.a = 0.35f + 0.4f * r.Next();
    // Draws nine copies, one picture width apart on both axes, so the canvas must be square. With
    // s = 128, a speck at x = 126 and radius 3 also lands at x = -2 and fills in the left edge.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) c.Fill(Circle({p.x + dx * s, p.y + dy * s}, radius), col);
  }
}

std::vector<TerrainPicture> Pictures() {
  return {
      {"Grass", 128,
       [](Canvas& c) { Tuft(c, 11, Hex(0x2F6B22), Hex(0x9BD45A), 14); }},
      {"Grass2", 128,
       [](Canvas& c) {
         Tuft(c, 23, Hex(0x4A7A26), Hex(0xC9D86A), 10);
         // A few small flowers over the dry grass.
         Lcg r{5};
         for (int i = 0; i < 3; ++i) {
           Vec2 p{c.width() * (0.2f + 0.6f * r.Next()), c.height() * (0.2f + 0.3f * r.Next())};
           c.Fill(Circle(p, 3.5f), Hex(i % 2 ? 0xF4E04D : 0xFFFFFF));
           c.Fill(Circle(p, 1.5f), Hex(0xE38B2C));
         }
       }},
      {"Terrain/Ground", 128,
       [](Canvas& c) {
         // The opaque base goes first because the specks are translucent and blend with it.
         c.Clear(Hex(0xE6E6E6));
         Speckle(c, 3, 260, 1.0f, 3.5f, Hex(0xB8B8B8), Hex(0xFFFFFF));
       }},
      {"Terrain/Rock", 128,
       [](Canvas& c) {
         c.Clear(Hex(0xDADADA));
         // Broad blotches come first so the fine grain stays visible on top.
         Speckle(c, 7, 60, 4.0f, 11.0f, Hex(0xA8A8A8), Hex(0xF2F2F2));
         Speckle(c, 9, 200, 0.8f, 2.0f, Hex(0x8C8C8C), Hex(0xFFFFFF));
       }},
  };
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  // A missing file counts as different, which main() reports as a problem.
  if (!fa || !fb) return false;
  std::string x((std::istreambuf_iterator<char>(fa)), {}), y((std::istreambuf_iterator<char>(fb)), {});
  return x == y;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && !std::strcmp(argv[1], "--check");
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: racer_terrain_art <assets-dir> | --check <assets-dir>\n");
    return 2;
  }
  const std::filesystem::path assets = argv[check ? 2 : 1];
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "racer_terrain_art_check";
  int problems = 0;
  for (const TerrainPicture& p : Pictures()) {
    Canvas c(p.size, p.size);
    p.draw(c);
    const std::filesystem::path target = assets / (p.path + ".png");
    const std::filesystem::path out = check ? scratch / (p.path + ".png") : target;
    std::error_code ec;
    // The error code is not examined here; a folder that could not be made is left for WritePng to
    // report.
    std::filesystem::create_directories(out.parent_path(), ec);
    std::string error;
    if (!WritePng(out.string(), p.size, p.size, c.ToRGBA8(false), error)) {
      std::fprintf(stderr, "racer_terrain_art: %s\n", error.c_str());
      ++problems;
      // Skips the comparison, which might otherwise read a scratch file left by an earlier run.
      continue;
    }
    if (check && !SameFile(out, target)) {
      std::printf("racer_terrain_art check: %s is missing or not what the code draws (run racer_terrain_art %s)\n",
                  target.string().c_str(), assets.string().c_str());
      ++problems;
    } else if (!check) {
      std::printf("%s\n", target.string().c_str());
    }
  }
  if (check && problems == 0) std::printf("racer_terrain_art check: all terrain pictures up to date\n");
  return problems ? 1 : 0;
}
