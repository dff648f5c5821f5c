// A car mirror drawn for real: the reflection of what stands behind the
// viewer shows in the mirror, on the same side of the screen as the object
// stands (turned round, it would be on the other side), where the mirrored
// geometry puts it; what is behind the mirror never shows in it.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/car_mirror.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "garage/car_shaders.h"
#include "gl_window_test.h"

namespace racer {
namespace {

class MirrorGlTest : public GlWindowTest {
 protected:
  void SetUp() override { OpenWindow(640, 360, "mirror test"); }
  GameObject* Block(const char* name, Vec3 pos, Color c, float size) {
    GameObject* g = engine->CreateObject(name);
    g->transform()->SetPosition(pos);
    g->transform()->SetLocalScale({size, size, size});
    g->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Cube");
    MaterialPtr m = Material::Create("Racer/Unlit");
    m->SetColor(c);
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return g;
  }
  static Color At(const Texture& t, int x, int y) {
    const uint8_t* p = t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

TEST_F(MirrorGlTest, AMirrorShowsWhatIsBehindTheViewerMirroredLeftToRight) {
  if (IsSkipped()) return;
  RegisterCarShaders(*engine);
  GameObject* camObj = engine->CreateObject("Viewer");
  auto* cam = camObj->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0, 0, 0, 1);
  // Behind the viewer (who looks along +z): red on the left, blue on the right.
  Block("Red", {-3, 0, -3}, Color(1, 0, 0, 1), 1.5f);
  Block("Blue", {3, 0, -3}, Color(0, 0, 1, 1), 1.5f);
  // Behind the mirror: must never appear in it.
  Block("Green", {0, 0, 8}, Color(0, 1, 0, 1), 2);
  // The mirror: an 8 m pane at z = 6 whose face (up) looks back at the viewer.
  GameObject* mirror = engine->CreateObject("Mirror");
  mirror->transform()->SetPosition({0, 0, 6});
  mirror->transform()->SetRotation(Quat::Euler({-90, 0, 0}));
  mirror->transform()->SetLocalScale({0.8f, 1, 0.8f});
  mirror->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Plane");
  MaterialPtr glass = Material::Create("Racer/Mirror", "Mirror glass");
  glass->SetColor(Color::White());
  mirror->AddComponent<MeshRenderer>()->SetSharedMaterial(glass);
  auto* car = mirror->AddComponent<CarMirror>();

  TexturePtr shot = Shot();
  ASSERT_TRUE(shot);
  ASSERT_TRUE(car->reflectionTexture());
  EXPECT_EQ(glass->GetTexture("_Ref"), car->reflectionTexture()->texture());

  // Where each block's mirror image lands: the plane is z = 6 - 0.07, so the
  // image of z = -3 is at z = 14.86; x stays.
  const float imageZ = 2 * (6 - 0.07f) + 3;
  const float tanHalf = std::tan(30 * kDeg2Rad), aspect = 640.0f / 360.0f;
  auto screenX = [&](float x) { return static_cast<int>(std::lround(320 * (1 + x / imageZ / tanHalf / aspect))); };
  const int redX = screenX(-3), blueX = screenX(3);
  EXPECT_LT(redX, 300);
  EXPECT_GT(blueX, 340);
  Color red = At(*shot, redX, 180), blue = At(*shot, blueX, 180);
  EXPECT_GT(red.r, 0.8f) << "red, on the left as it stands";
  EXPECT_LT(red.b, 0.2f);
  EXPECT_GT(blue.b, 0.8f) << "blue, on the right";
  EXPECT_LT(blue.r, 0.2f);
  // Between them the mirror shows the viewer's black background, not the
  // green block behind it (the oblique near plane cuts at the glass).
  Color centre = At(*shot, 320, 180);
  EXPECT_LT(centre.g, 0.15f) << "nothing behind the mirror shows in it";
  EXPECT_LT(centre.r + centre.b, 0.3f);
  // Outside the mirror, above it: the background.
  Color above = At(*shot, 320, 355);
  EXPECT_LT(above.r + above.g + above.b, 0.1f);
}

}  // namespace
}  // namespace racer
