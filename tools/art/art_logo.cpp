#include "catalog.h"
namespace racer::art { void AddLogo(Catalog&) {} }
