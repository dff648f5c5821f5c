#include "height_noise.h"

namespace racer {

void HeightNoise::Half::Over(const noise::module::Module& x) {
  one.SetConstValue(1);
  half.SetConstValue(0.5);
  sum.SetSourceModule(0, one);
  sum.SetSourceModule(1, x);
  product.SetSourceModule(0, half);
  product.SetSourceModule(1, sum);
}

HeightNoise::HeightNoise(const HeightNoiseSettings& s, const std::function<int32_t()>& nextSeed)
    : islands_(islandsForm_.product),
      mountain_(mountainForm_.product),
      ridge_(ridgeNoise_),
      bump_(bumpForm_.product),
      smallbumps_(smallbumpsNoise_),
      smallbumps2_(smallbumps2Noise_) {
  // Islands: broad pink noise.
  p1_.SetSeed(nextSeed());
  p1_.SetFrequency(s.Roughness * 0.001);
  p1_.SetOctaveCount(6);
  p1_.SetPersistence(0.4);
  p1_.SetLacunarity(kNoiseLacunarity);
  islandsForm_.Over(p1_);

  // Mountain mask: very low pink noise through a neutral bias.
  p2_.SetSeed(nextSeed());
  p2_.SetFrequency(s.Freq_mountain * 0.000025);
  p2_.SetOctaveCount(2);
  p2_.SetPersistence(0.5);
  p2_.SetLacunarity(kNoiseLacunarity);
  b_.SetSourceModule(0, p2_);
  b_.SetBias(0);
  mountainForm_.Over(b_);

  // Ridges: six octaves, the rest at the defaults.
  ridgeNoise_.SetSeed(nextSeed());
  ridgeNoise_.SetFrequency(0.0005);
  ridgeNoise_.SetOctaveCount(6);
  ridgeNoise_.SetLacunarity(kNoiseLacunarity);

  // Rolling hills: one octave of gradient noise on stretched coordinates.
  gradient_.SetSeed(nextSeed());
  gradient_.SetFrequency(1);
  gradient_.SetOctaveCount(1);
  gradient_.SetLacunarity(kNoiseLacunarity);
  scaled_.SetSourceModule(0, gradient_);
  scaled_.SetScale(0.0008, 0, 0.0008);
  bumpForm_.Over(scaled_);

  // Small bumps: one octave, persistence left at its default 0.5.
  smallbumpsNoise_.SetSeed(nextSeed());
  smallbumpsNoise_.SetFrequency(0.0075);
  smallbumpsNoise_.SetOctaveCount(1);
  smallbumpsNoise_.SetPersistence(0.5);
  smallbumpsNoise_.SetLacunarity(kNoiseLacunarity);

  // Fine ridges.
  smallbumps2Noise_.SetSeed(nextSeed());
  smallbumps2Noise_.SetFrequency(s.BumpRoughness * 0.0075 * 10);
  smallbumps2Noise_.SetOctaveCount(4);
  smallbumps2Noise_.SetLacunarity(kNoiseLacunarity);
}

}  // namespace racer
