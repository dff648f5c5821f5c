// Checks the committed pictures against the code that draws them: every
// picture present and up to date, no stray files, borders that fit, and
// sprites.json as it would be written now. Used by CTest.
#pragma once
#include <filesystem>
#include <string>

#include "catalog.h"

namespace racer::art {

std::string BordersJson(const Catalog& cat);
// Returns the number of problems found; each is printed as one line.
int CheckAssets(const Catalog& cat, const std::filesystem::path& dir);

}  // namespace racer::art
