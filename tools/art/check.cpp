/*
 * Redraws catalogue pictures in memory and compares them with the PNG files of the same names,
 * then looks for PNG files that no picture claims and for a changed sprites.json. BordersJson
 * gives the text both for that last comparison and for the writer in main.cpp, so any change to
 * its layout makes an older sprites.json count as out of date. Findings are printed and counted as
 * they turn up, and a bad picture does not end the run.
 */
#include "check.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace racer::art {

// Entries follow catalogue order, so reordering nine-slice pictures changes the text. The
// separator goes before each entry but the first, so skipped pictures leave no stray comma.
std::string BordersJson(const Catalog& cat) {
  std::ostringstream out;
  out << "{\n";
  bool first = true;
  for (const auto& p : cat) {
    if (!p.nineSlice()) continue;
    out << (first ? "" : ",\n") << "  \"" << p.name << "\": {\"border\": [" << p.border[0] << ", " << p.border[1]
        << ", " << p.border[2] << ", " << p.border[3] << "]}";
    first = false;
  }
  out << "\n}\n";
  return out.str();
}

namespace {

bool ReadPng(const std::filesystem::path& file, int& w, int& h, std::vector<unsigned char>& rgba) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.string().c_str())) return false;
  // Must be set before PNG_IMAGE_SIZE, which depends on it: four bytes a pixel, so 128x128 needs
  // 65536 bytes, laid out like the output of ToRGBA8.
  img.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) return false;
  w = int(img.width);
  h = int(img.height);
  return true;
}

// Pictures are compared with a little slack: another machine's maths
// library may round an edge pixel differently, which nobody can see.
constexpr int kChannelSlack = 3;
constexpr double kPixelSlack = .0005;

}  // namespace

int CheckAssets(const Catalog& cat, const std::filesystem::path& dir) {
  int problems = 0;
  auto report = [&](const std::string& line) {
    std::fprintf(stderr, "racer_art check: %s\n", line.c_str());
    ++problems;
  };
  std::set<std::string> names;
  for (const auto& p : cat) {
    // A repeated name is reported, but the picture is still compared with the shared file.
    if (!names.insert(p.name).second) report(p.name + ": two pictures share this name");
    const auto& b = p.border;
    // Borders run left, bottom, right, top, so 0 and 2 share the width and 1 and 3 the height.
    // Left 40 and right 40 do not fit a width of 64.
    if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > p.width || b[1] + b[3] > p.height)
      report(p.name + ": nine-slice border does not fit a " + std::to_string(p.width) + "x" + std::to_string(p.height) +
             " picture");

    int w = 0, h = 0;
    std::vector<unsigned char> committed;
    auto file = dir / (p.name + ".png");
    if (!ReadPng(file, w, h, committed)) {
      report(p.name + ": missing or unreadable " + file.string());
      continue;
    }
    // The pixel loop uses one offset for both buffers, so pictures of unequal size must not reach
    // it.
    if (w != p.width || h != p.height) {
      report(p.name + ": committed file is " + std::to_string(w) + "x" + std::to_string(h) + ", code draws " +
             std::to_string(p.width) + "x" + std::to_string(p.height));
      continue;
    }
    Canvas c(p.width, p.height);
    p.draw(c);
    auto fresh = c.ToRGBA8(p.dither);
    size_t off = 0;
    for (size_t i = 0; i < fresh.size(); i += 4) {
      for (int k = 0; k < 4; ++k)
        if (std::abs(int(fresh[i + k]) - int(committed[i + k])) > kChannelSlack) {
          ++off;
          // A pixel counts once, however many of its channels differ.
          break;
        }
    }
    // The limit is rounded down: 128x128 gives 8.19, so 8 differing pixels pass and 9 are
    // reported.
    if (off > size_t(kPixelSlack * p.width * p.height))
      report(p.name + ": " + std::to_string(off) + " pixels differ from the committed picture (redraw with racer_art)");
  }

  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    auto path = entry.path();
    // The set also holds pictures that failed above, so their files are not called stale as well.
    if (path.extension() == ".png" && !names.count(path.stem().string()))
      report(path.filename().string() + ": no code draws this picture (stale file?)");
  }
  if (ec) report("cannot list " + dir.string());

  std::ifstream in(dir / "sprites.json");
  std::stringstream text;
  text << in.rdbuf();
  if (!in || text.str() != BordersJson(cat)) report("sprites.json is missing or out of date (redraw with racer_art)");
  return problems;
}

}  // namespace racer::art
