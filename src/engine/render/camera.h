// Cameras: what they see (matrices, viewport, culling mask), the points
// between world and screen, replacement shaders, and a camera's own sky.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gameobject.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace racer {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
RACER_ENUM(CameraClearFlags, {{1, "Skybox"}, {2, "SolidColor"}, {3, "Depth"}, {4, "Nothing"}})

class Camera : public Component {
  RACER_CLASS(Camera, Component)
  Camera();
  ~Camera() override;

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
  int32_t cullingMask = -1;  // bit n: layer n is drawn
  float depth = 0;           // cameras draw in increasing depth
  Vec2 rectPosition{0, 0};   // viewport, fractions of the target
  Vec2 rectSize{1, 1};
  // The part of the viewport that is drawn, fractions of it; the pixels
  // outside keep what they had (a mirror draws only what its glass shows).
  Rect scissorRect{0, 0, 1, 1};
  RenderTexturePtr targetTexture;
  // Keep the picture of the static objects it sees (GameObject::isStatic,
  // opaque) and of the sky, and draw only the others over it, for as long
  // as the camera, those objects, their meshes and materials, the light and
  // the render settings stay the same: a still camera over a still set
  // pays for the set once. The static objects' shaders must not change
  // with time, and their textures are taken as they were when drawn.
  bool keepStaticPicture = false;

  Rect rect() const { return {rectPosition.x, rectPosition.y, rectSize.x, rectSize.y}; }
  void SetRect(Rect r) { rectPosition = {r.x, r.y}; rectSize = {r.width, r.height}; }
  // The viewport in pixels of the target (the screen when there is no texture).
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  float aspect() const;
  void SetAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }

  // Matrices; setting one overrides the computed one until reset.
  Mat4 worldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Mat4& m) { view_ = m; viewSet_ = true; }
  void ResetWorldToCameraMatrix() { viewSet_ = false; }
  Mat4 projectionMatrix() const;
  void SetProjectionMatrix(const Mat4& m) { proj_ = m; projSet_ = true; }
  void ResetProjectionMatrix() { projSet_ = false; }
  Mat4 cameraToWorldMatrix() const { return Inverse(worldToCameraMatrix()); }

  // Screen point (pixels, z = distance in front of the camera) and back.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Ray ScreenPointToRay(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;

  // Whether the object's layer is in the culling mask.
  bool Sees(const GameObject* go) const;

  // Draw everything with this shader instead (tag "" ) or, with a tag, each
  // object with the subshader whose tag value matches its own shader's;
  // objects without a match are not drawn.
  void SetReplacementShader(ShaderPtr shader, std::string tag);
  void ResetReplacementShader() { replacement_.reset(); replacementTag_.clear(); }
  const ShaderPtr& replacementShader() const { return replacement_; }
  const std::string& replacementTag() const { return replacementTag_; }
  // One render now, enabled or not (a disabled camera renders only so).
  void Render();
  void RenderWithShader(ShaderPtr shader, const std::string& tag);
  uint64_t renderCount() const { return renders_; }

  // The first enabled camera tagged "MainCamera"; null when none.
  static Camera* main();
  // The camera rendering right now (inside hooks); null outside a render.
  static Camera* current();
  static std::vector<Camera*> allCameras();  // enabled, in depth order

 private:
  friend class Graphics;
  ShaderPtr replacement_;
  std::string replacementTag_;
  Mat4 view_, proj_;
  bool viewSet_ = false, projSet_ = false;
  float aspect_ = 0;
  uint64_t renders_ = 0;
};

// A camera's own sky, drawn when it clears to the skybox.
class Skybox : public Component {
  RACER_CLASS(Skybox, Component)
  MaterialPtr material;
};

}  // namespace racer
