// Review screens: the pictures put together as the game would use them
// (stretched frames, icons on buttons, half-size glyphs), to judge borders
// and consistency. Not shipped; written only on request.
#pragma once
#include <map>
#include <string>

#include "canvas.h"

namespace racer::art {

struct Drawn {
  const Canvas* canvas;
  const int* border;  // four values or null
};

bool WriteMockups(const std::map<std::string, Drawn>& pictures, const std::string& dir, std::string& error);

}  // namespace racer::art
