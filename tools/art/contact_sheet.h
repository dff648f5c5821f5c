// A review page: every drawn picture scaled into a grid over a checkerboard,
// so shapes, edges and transparency can be judged at a glance.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "catalog.h"

namespace racer::art {

bool WriteContactSheet(const std::vector<std::pair<const Picture*, Canvas>>& drawn, const std::string& file,
                       std::string& error);

}  // namespace racer::art
