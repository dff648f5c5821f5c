// A planar mirror on a car (rear-view, side mirror, any reflective panel).
//
// Each time a camera is about to draw the mirror's object, CarMirror renders
// the scene once more from that camera's viewpoint reflected in the mirror
// plane, into a square render texture, and hands the texture to every
// material of the object that has a "_Ref" texture ("Racer/Mirror" samples it
// at the fragment's screen position). One hidden reflection camera is kept
// per viewing camera; the reflected view is clipped at the mirror plane by an
// oblique near plane; a mirror seen inside any mirror's reflection keeps its
// last picture instead of rendering again.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/render.h"

namespace racer {

class CarMirror : public RenderObjectHook {
  RACER_CLASS(CarMirror, RenderObjectHook)

  // Settings.
  bool m_DisablePixelLights = true;  // the reflection is lit per vertex
  int m_TextureSize = 256;           // edge of the square reflection texture, pixels
  // With m_FollowQuality, below this level the reflection is made once and
  // then kept, not refreshed (the rear-view mirror below Medium).
  int m_MinQualityLevel = 0;
  float m_ClipPlaneOffset = 0.07f;   // the plane is pushed this far along its normal
  bool m_IsFlatMirror = true;        // normal: the mirror's up; false: from the camera towards the mirror
  Vec3 offset{0, 0, 0};              // added to the mirror's position for the plane's point
  int32_t m_ReflectLayers = -1;      // layers seen in the reflection (layer 4 never is)
  // The game's cars: m_TextureSize follows the quality level (MirrorTextureSize).
  bool m_FollowQuality = false;

  // The reflection pass, before a camera draws this object.
  void OnWillRenderObject() override;
  // Clean-up: the texture and every reflection camera go.
  void OnDisable() override;

  // Makes the texture when missing or when m_TextureSize changed, and the
  // reflection camera of `current` when it has none; returns that camera.
  Camera* CreateMirrorObjects(Camera* current);
  // The view settings of `src` on `dest` (nothing without a destination).
  static void UpdateCameraModes(const Camera* src, Camera* dest);

  // The reflection in plane (n.x, n.y, n.z, d): n · x + d = 0.
  static Mat4 CalculateReflectionMatrix(Vec4 plane);
  // The plane through `pos` with normal `normal`, pushed by `clipPlaneOffset`,
  // in the camera space of `cam` (side 1 or -1 flips it).
  static Vec4 CameraSpacePlane(const Camera& cam, Vec3 pos, Vec3 normal, float sideSign, float clipPlaneOffset);
  static Vec4 CameraSpacePlane(const Mat4& worldToCamera, Vec3 pos, Vec3 normal, float sideSign,
                               float clipPlaneOffset);
  // `projection` with its near plane replaced by the camera-space `clipPlane`.
  static Mat4 CalculateObliqueMatrix(const Mat4& projection, Vec4 clipPlane);
  static float sgn(float a) { return a > 0 ? 1.0f : a < 0 ? -1.0f : 0.0f; }

  // State, for tests and tools.
  const RenderTexturePtr& reflectionTexture() const { return m_ReflectionTexture; }
  int oldReflectionTextureSize() const { return m_OldReflectionTextureSize; }
  size_t reflectionCameraCount() const { return m_ReflectionCameras.size(); }
  Camera* ReflectionCameraFor(const Camera* viewer) const;
  static bool insideRendering() { return s_InsideRendering; }

 private:
  struct Entry {
    Ref<Camera> viewer;      // the key's camera, to notice it has gone
    Ref<GameObject> object;  // the hidden reflection camera's object
  };
  void ForgetGoneViewers();

  std::unordered_map<const Camera*, Entry> m_ReflectionCameras;
  RenderTexturePtr m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;
  static bool s_InsideRendering;
};

// The reflection texture's edge at a quality level (its reflection size):
// small where the frame is cheap, sharp where it can afford it.
int MirrorTextureSize(int qualityLevel);

}  // namespace racer
