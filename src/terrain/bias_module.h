// The bias modifier the terrain shapes rely on, as a libnoise module (the
// library has none of this form): the source is clamped to -1..1 as v and
// bent by (v + 1) / (1 - 0.5 * bias * (1 - v)) - 1, so bias 0 leaves the
// clamped source and a positive bias lifts the low values.
#pragma once
#include <libnoise/noise.h>

namespace racer {

class BiasModule : public noise::module::Module {
 public:
  BiasModule() : Module(1) {}
  int GetSourceModuleCount() const override { return 1; }
  double GetValue(double x, double y, double z) const override;
  void SetBias(double bias) { bias_ = bias; }
  double GetBias() const { return bias_; }
  // The curve on its own, for one value.
  static double Apply(double source, double bias);

 private:
  double bias_ = 0;
};

}  // namespace racer
