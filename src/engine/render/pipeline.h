// The camera pipeline: hooks that take part in a camera's render, the draw
// items a backend receives, and Graphics, which runs each camera's render
// (hooks, cull, sort, image effects) and blits.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gameobject.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace racer {

class Engine;

// Takes part in the renders of the camera on its object.
class CameraHook : public Component {
  RACER_CLASS(CameraHook, Component)
  virtual void OnPreCull() {}
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
};

// A full-screen pass: the camera draws into `src`, the effect writes `dst`
// (the next effect's source, or the camera's target), usually with
// Graphics::Blit through a material.
class ImageEffect : public CameraHook {
  RACER_CLASS(ImageEffect, CameraHook)
  virtual void OnRenderImage(RenderTexture* src, RenderTexture* dst) { (void)src, (void)dst; }
};

// On a renderer's object: called when a camera is about to draw it.
class RenderObjectHook : public Component {
  RACER_CLASS(RenderObjectHook, Component)
  virtual void OnWillRenderObject() {}
};

// One thing to draw: a submesh with the material (and shader) it draws with.
struct DrawItem {
  Renderer* renderer = nullptr;
  MeshPtr mesh;
  int subMesh = 0;
  Material* material = nullptr;
  Shader* shader = nullptr;  // the material's, or the replacement
  Mat4 model;
  float distance = 0;  // from the camera, for sorting
  int queue = kQueueGeometry;
  bool transparent = false;
  bool isStatic = false;  // its object's GameObject::isStatic
};

// A camera's render as the backend receives it, sorted for drawing: opaque
// front to back, then transparent back to front, each by queue first.
struct CameraPass {
  Camera* camera = nullptr;
  RenderTexture* target = nullptr;  // null: the screen
  Rect pixelRect;                   // in the target
  Rect scissor{0, 0, 1, 1};         // the part of pixelRect drawn, fractions of it
  Mat4 view, projection;
  Vec3 cameraPosition;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background;
  Material* skybox = nullptr;  // null: the sky colours of RenderSettings
  bool invertCulling = false;
  bool keepStaticPicture = false;  // the camera's Camera::keepStaticPicture
  std::vector<DrawItem> items;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void DrawCamera(const CameraPass& pass) = 0;
  // src's colour into dst (null: the screen, or the current camera's viewport)
  // through the material's shader, with src as its "_MainTex".
  virtual void Blit(RenderTexture* src, RenderTexture* dst, Material* material) = 0;
};

class Graphics {
 public:
  // Every enabled camera in depth order (the window does this each frame).
  static void RenderFrame(Engine& engine);
  static void RenderCamera(Camera& camera);
  static void Blit(RenderTexture* src, RenderTexture* dst, Material* material = nullptr);
  static void Blit(const RenderTexturePtr& src, const RenderTexturePtr& dst, Material* material = nullptr) {
    Blit(src.get(), dst.get(), material);
  }
  // What a camera would draw now, without drawing it.
  static CameraPass BuildPass(Camera& camera);
  // Mirrors draw with the winding flipped.
  static bool invertCulling;
  // Set each frame by the window before the cameras render: an opaque layer
  // of the interface hides the whole screen, so RenderFrame skips the
  // cameras that draw to the screen, and with them what their render sets
  // off (mirrors); cameras into render textures, which the interface may
  // show on top, still render.
  static bool screenCovered;
  // Some enabled camera will clear the whole screen this frame (a sky or a
  // colour over all of it, not hidden by the interface): what was on the
  // screen before need not be cleared.
  static bool CamerasFillScreen();
  // The one enabled camera that will draw to the screen this frame; null
  // when there are none or several (or the interface hides the screen).
  static Camera* SoleScreenCamera();

  // Null: headless. The window's pass sets itself while it lives.
  static void SetBackend(RenderBackend* b);
  static RenderBackend* backend();

  struct Stats {
    uint64_t cameraRenders = 0;
    uint64_t blits = 0;
    uint64_t camerasSkipped = 0;  // by RenderFrame, under a covered screen
    size_t lastItems = 0;  // draw items of the last camera render
  };
  static const Stats& stats();
};

}  // namespace racer
