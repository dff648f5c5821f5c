// The six noise generators that shape a heightmap, built on libnoise from
// one base seed (each generator takes the next seed, 1000 apart).
//
// libnoise's own defaults differ from what these shapes were tuned with in
// two places, so both are set explicitly below: the lacunarity of the octave
// sums is 2.17 (libnoise: 2.0), and the plain gradient noise is a single
// octave of libnoise's Perlin module at frequency 1. The ridged module's
// exponent 1, offset 1 and gain 2 are libnoise's built-in values.
//
// Every module is const once built and holds no scratch state, so one graph
// may be evaluated from several threads at once.
#pragma once
#include <libnoise/noise.h>

#include <cstdint>
#include <functional>

#include "terrain/bias_module.h"

namespace racer {

struct HeightNoiseSettings {
  float Freq_mountain = 1;
  float Roughness = 1;
  float BumpRoughness = 1;
};

// Lacunarity of every octave sum unless a shape names its own.
constexpr double kNoiseLacunarity = 2.17;

class HeightNoise {
 public:
  // `nextSeed` is asked once per generator, in the order of the members.
  HeightNoise(const HeightNoiseSettings& settings, const std::function<int32_t()>& nextSeed);
  HeightNoise(const HeightNoise&) = delete;
  HeightNoise& operator=(const HeightNoise&) = delete;

  const noise::module::Module& noise_islands() const { return islands_; }
  const noise::module::Module& noise_mountain() const { return mountain_; }
  const noise::module::Module& noise_ridge() const { return ridge_; }
  const noise::module::Module& noise_bump() const { return bump_; }
  const noise::module::Module& noise_smallbumps() const { return smallbumps_; }
  const noise::module::Module& noise_smallbumps2() const { return smallbumps2_; }

 private:
  // 0.5 * (1 + X), made of constants, a sum and a product.
  struct Half {
    void Over(const noise::module::Module& x);
    noise::module::Const one, half;
    noise::module::Add sum;
    noise::module::Multiply product;
  };
  noise::module::Perlin p1_;
  Half islandsForm_;
  noise::module::Perlin p2_;
  BiasModule b_;
  Half mountainForm_;
  noise::module::RidgedMulti ridgeNoise_;
  noise::module::Perlin gradient_;
  noise::module::ScalePoint scaled_;
  Half bumpForm_;
  noise::module::Perlin smallbumpsNoise_;
  noise::module::RidgedMulti smallbumps2Noise_;

  const noise::module::Module& islands_;
  const noise::module::Module& mountain_;
  const noise::module::Module& ridge_;
  const noise::module::Module& bump_;
  const noise::module::Module& smallbumps_;
  const noise::module::Module& smallbumps2_;
};

}  // namespace racer
