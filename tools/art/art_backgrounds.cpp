#include "catalog.h"
namespace racer::art { void AddBackgrounds(Catalog&) {} }
