// The car paint drawn for real in the showroom's studio: the metallic and
// gloss values must show in the pixels, not only in the material. Skipped
// without a GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/showroom_backdrop.h"
#include "engine/render.h"
#include "garage/car_shaders.h"
#include "gl_window_test.h"

namespace racer {
namespace {

class CarPaintGlTest : public GlWindowTest {
 protected:
  void SetUp() override {
    OpenWindow(640, 360, "car paint test");
    if (IsSkipped()) return;
    RegisterCarShaders(*engine);
    GameObject* backdrop = AddShowroomBackdrop(*engine);
    backdrop->AddComponent<StudioLights>();
    auto* body = engine->Find("Body")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(body);
    paint = body->sharedMaterial();
    paint->SetColor(Color(0.08f, 0.22f, 0.62f, 0));
  }
  TexturePtr Painted(float metallic, float gloss) {
    paint->SetColor("_ReflectionColor", Color(metallic, metallic, metallic, 1));
    paint->SetFloat("_ReflectionStrength", gloss);
    return Shot();
  }
  // Luminance of the middle of the picture, where the car stands.
  static std::vector<float> Middle(const Texture& t) {
    std::vector<float> l;
    for (int y = 120; y < 240; ++y)
      for (int x = 200; x < 440; ++x) {
        const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
        l.push_back((0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 255.0f);
      }
    return l;
  }
  static float MeanDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
    return static_cast<float>(sum / a.size());
  }
  // How far apart the brightest and the middle tenth of the car are: a
  // mirror of the studio's softboxes and sky spreads the levels.
  static float Spread(std::vector<float> l) {
    std::sort(l.begin(), l.end());
    return l[l.size() * 99 / 100] - l[l.size() / 2];
  }
  MaterialPtr paint;
};

TEST_F(CarPaintGlTest, MetallicAndGlossShowInThePicture) {
  if (IsSkipped()) return;
  const std::vector<float> matte = Middle(*Painted(0, 0));
  const std::vector<float> metal = Middle(*Painted(1, 1));
  const std::vector<float> satin = Middle(*Painted(1, 0));
  EXPECT_GT(MeanDifference(matte, metal), 0.03f) << "metallic and matte paint look alike";
  EXPECT_GT(MeanDifference(metal, satin), 0.01f) << "gloss changes nothing";
  EXPECT_GT(Spread(metal), Spread(matte) + 0.05f) << "a glossy metal mirrors the studio's lights";
}

}  // namespace
}  // namespace racer
