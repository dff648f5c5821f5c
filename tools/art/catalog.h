// The list of pictures the game's interface uses: name, size, nine-slice
// border and the code that draws it. Each art_*.cpp file adds its family.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace racer::art {

struct Picture {
  std::string name;   // file name under assets/UI/Sprites/, without ".png"
  int width = 0, height = 0;
  // Nine-slice border in pixels, in the engine's order: left, bottom, right, top.
  // All zero for pictures that are only ever drawn whole.
  std::array<int, 4> border{0, 0, 0, 0};
  bool dither = false;  // large gradients (backgrounds) get ordered dithering
  std::string family;   // groups the contact sheet and the style guide
  std::function<void(Canvas&)> draw;
  bool nineSlice() const { return border[0] || border[1] || border[2] || border[3]; }
};

using Catalog = std::vector<Picture>;

void AddFrames(Catalog& c);
void AddButtons(Catalog& c);
void AddGlyphs(Catalog& c);
void AddItems(Catalog& c);
void AddDriving(Catalog& c);
void AddRewards(Catalog& c);
void AddBackgrounds(Catalog& c);
void AddLogo(Catalog& c);
void AddGarage(Catalog& c);
void AddDriver(Catalog& c);  // from the game's character model

}  // namespace racer::art
