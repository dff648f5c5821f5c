/*
 * Bends a clamped noise value while holding its ends: at bias 0.5, 0 becomes 1 / 0.75 - 1 = 0.33.
 */
#include "bias_module.h"

#include <algorithm>

namespace racer {

double BiasModule::Apply(double source, double bias) {
  double v = std::clamp(source, -1.0, 1.0);
  return (v + 1) / (1 - 0.5 * bias * (1 - v)) - 1;
}

double BiasModule::GetValue(double x, double y, double z) const {
  return Apply(GetSourceModule(0).GetValue(x, y, z), bias_);
}

}  // namespace racer
