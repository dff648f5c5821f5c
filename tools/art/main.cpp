// racer_art: draws every interface picture of the game into a folder.
//
//   racer_art <out-dir> [--only name[,name...]] [--sheet file.png] [--mockups dir]
//   racer_art --list          (the picture table of docs/style.md, in Markdown)
//   racer_art --check <dir>   (are the committed pictures what the code draws?)
//
// Writes <name>.png for each picture and sprites.json with the nine-slice
// borders. Output is deterministic: same code, same bytes. --sheet and
// --mockups write review pages that are not part of the game.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "catalog.h"
#include "check.h"
#include "contact_sheet.h"
#include "mockup.h"

using namespace racer::art;

// Empty items are dropped and repeats collapse, so "a,,b,a" gives a and b. Text with no names
// gives an empty set, which main takes as no filter.
static std::set<std::string> SplitNames(const std::string& s) {
  std::set<std::string> out;
  std::stringstream ss(s);
  for (std::string item; std::getline(ss, item, ',');)
    if (!item.empty()) out.insert(item);
  return out;
}

// Uses the same BordersJson as CheckAssets, so a fresh file matches the check. The stream state
// also reports a file that could not be opened.
static bool WriteBorders(const Catalog& cat, const std::filesystem::path& file) {
  std::ofstream out(file);
  out << BordersJson(cat);
  return bool(out);
}

// The order here sets the order of the table, of sprites.json and of the contact sheet. A new
// family has to be added here to be drawn, listed and checked, because every mode starts from this
// catalogue.
static Catalog MakeCatalog() {
  Catalog cat;
  AddFrames(cat);
  AddButtons(cat);
  AddGlyphs(cat);
  AddItems(cat);
  AddDriving(cat);
  AddRewards(cat);
  AddBackgrounds(cat);
  AddLogo(cat);
  AddGarage(cat);
  AddDriver(cat);
  return cat;
}

// The border column keeps the stored order of the four values and shows a dash for pictures that
// are not sliced.
static void PrintTable(const Catalog& cat) {
  std::printf("| Picture | Size | Nine-slice border (l, b, r, t) | Family |\n|---|---|---|---|\n");
  for (const auto& p : cat) {
    std::string border = p.nineSlice() ? std::to_string(p.border[0]) + ", " + std::to_string(p.border[1]) + ", " +
                                             std::to_string(p.border[2]) + ", " + std::to_string(p.border[3])
                                       : "-";
    std::printf("| `%s` | %dx%d | %s | %s |\n", p.name.c_str(), p.width, p.height, border.c_str(), p.family.c_str());
  }
}

int main(int argc, char** argv) {
  if (argc == 2 && !std::strcmp(argv[1], "--list")) {
    PrintTable(MakeCatalog());
    return 0;
  }
  if (argc == 3 && !std::strcmp(argv[1], "--check")) {
    int problems = CheckAssets(MakeCatalog(), argv[2]);
    if (problems == 0) std::printf("racer_art check: all pictures up to date\n");
    // Exit codes: 0 for success, 1 when a check or a write failed, 2 for a wrong command line.
    return problems ? 1 : 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: racer_art <out-dir> [--only a,b] [--sheet file.png] [--mockups dir] | --list | --check <dir>\n");
    return 2;
  }
  std::filesystem::path outDir = argv[1];
  std::set<std::string> only;
  std::string sheet, mockups;
  for (int i = 2; i < argc; ++i) {
    // ++i consumes the option's value. An option given last, without a value, fails the i + 1 test
    // and ends up as an unknown argument.
    if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = SplitNames(argv[++i]);
    else if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc) sheet = argv[++i];
    else if (!std::strcmp(argv[i], "--mockups") && i + 1 < argc) mockups = argv[++i];
    else {
      std::fprintf(stderr, "racer_art: unknown argument %s\n", argv[i]);
      return 2;
    }
  }

  // Must outlive `drawn` and stay unchanged, because `drawn` holds pointers to its pictures.
  const Catalog cat = MakeCatalog();
  std::error_code ec;
  // The result is not examined here; a folder that cannot be created shows up as failed writes
  // below.
  std::filesystem::create_directories(outDir, ec);
  std::vector<std::pair<const Picture*, Canvas>> drawn;
  int failures = 0;
  for (const auto& p : cat) {
    if (!only.empty() && !only.count(p.name)) continue;
    // The time printed covers drawing, conversion and writing the file.
    auto t0 = std::chrono::steady_clock::now();
    Canvas c(p.width, p.height);
    p.draw(c);
    std::string error;
    auto file = outDir / (p.name + ".png");
    if (!WritePng(file.string(), p.width, p.height, c.ToRGBA8(p.dither), error)) {
      std::fprintf(stderr, "racer_art: %s\n", error.c_str());
      ++failures;
      // A picture that failed to write is left out of `drawn` too, so it is absent from the
      // contact sheet and counts as missing for the mockups.
      continue;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-22s %5dx%-5d %7.0f ms %8ju bytes\n", p.name.c_str(), p.width, p.height, ms,
                std::uintmax_t(std::filesystem::file_size(file, ec)));
    // Canvases are kept only when a review page will need them; otherwise each one is released
    // before the next picture is drawn.
    if (!sheet.empty() || !mockups.empty()) drawn.emplace_back(&p, std::move(c));
  }
  // A run limited by --only leaves sprites.json alone, since the file describes the whole
  // catalogue.
  if (only.empty() && !WriteBorders(cat, outDir / "sprites.json")) {
    std::fprintf(stderr, "racer_art: cannot write sprites.json\n");
    ++failures;
  }
  if (!sheet.empty()) {
    std::string error;
    if (!WriteContactSheet(drawn, sheet, error)) {
      std::fprintf(stderr, "racer_art: %s\n", error.c_str());
      ++failures;
    }
  }
  if (!mockups.empty()) {
    std::map<std::string, Drawn> byName;
    // These entries point into `drawn` and the catalogue, so neither may change until WriteMockups
    // returns.
    for (const auto& [p, c] : drawn) byName[p->name] = {&c, p->nineSlice() ? p->border.data() : nullptr};
    std::string error;
    if (!WriteMockups(byName, mockups, error)) {
      std::fprintf(stderr, "racer_art: %s\n", error.c_str());
      ++failures;
    }
  }
  // Failures are counted and not returned at once, so one bad file does not keep the others from
  // being written.
  return failures ? 1 : 0;
}
