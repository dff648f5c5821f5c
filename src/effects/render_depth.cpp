/*
 * Keeps a second, disabled camera in step with the host camera and uses it to fill a pooled depth
 * texture each time the host is about to cull. OnPreCull takes the texture, renders into it and
 * binds it globally; OnPostRender gives it back, so it is normally held only between those two
 * calls. OnDisable returns a texture that is still held and destroys the helper camera, which a
 * later OnPreCull creates again.
 */
#include "effects/render_depth.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(RenderDepth, c.Field("shaderCamera", &RenderDepth::shaderCamera))

void RenderDepth::Awake() {
  if (!SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::Depth) || !depthShader ||
      !depthShader->isSupported) {
    Log::Info("RenderDepth: 设备不支持深度纹理或缺少深度着色器, 已关闭");
    SetEnabled(false);
  }
}

void RenderDepth::OnPreCull() {
  auto* cam = GetComponent<Camera>();
  if (!enabled() || !gameObject()->activeInHierarchy() || !cam || !depthShader) return;
  const int w = cam->pixelWidth(), h = cam->pixelHeight();
  if (w <= 0 || h <= 0) return;
  // A texture still held here means OnPostRender has not run since the last call; returning it
  // first keeps the pool from losing it.
  if (renderTexture) RenderTexture::ReleaseTemporary(renderTexture);
  renderTexture = RenderTexture::GetTemporary(w, h, 24, RenderTextureFormat::Depth);
  if (!shaderCamera) {
    GameObject* go = Engine::Get().CreateObject("ShaderCamera");
    // Disabled because it is driven by hand, through RenderWithShader below.
    go->AddComponent<Camera>()->SetEnabled(false);
    shaderCamera = go;
  }
  auto* sc = shaderCamera->GetComponent<Camera>();
  if (!sc) return;
  // The host camera's view, cleared to white (the far end) and drawn into the texture.
  Transform* t = shaderCamera->transform();
  t->SetPosition(cam->transform()->position());
  t->SetRotation(cam->transform()->rotation());
  sc->fieldOfView = cam->fieldOfView;
  sc->nearClipPlane = cam->nearClipPlane;
  sc->farClipPlane = cam->farClipPlane;
  sc->orthographic = cam->orthographic;
  sc->orthographicSize = cam->orthographicSize;
  sc->cullingMask = cam->cullingMask;
  sc->depth = cam->depth;
  sc->SetAspect(cam->aspect());
  sc->SetRect({0, 0, 1, 1});  // the texture is the camera's viewport
  sc->backgroundColor = Color(1, 1, 1, 1);
  sc->clearFlags = CameraClearFlags::SolidColor;
  sc->targetTexture = renderTexture;
  sc->RenderWithShader(depthShader, "RenderType");
  Shader::SetGlobalTexture("_GlobalDepthTexture", renderTexture);
  Shader::SetGlobalVector("_GlobalDepthTextureSize",
                          {static_cast<float>(renderTexture->width()), static_cast<float>(renderTexture->height()), 0, 0});
}

void RenderDepth::OnPostRender() {
  if (!renderTexture) return;
  RenderTexture::ReleaseTemporary(renderTexture);
  renderTexture.reset();
}

void RenderDepth::OnDisable() {
  if (renderTexture) {
    RenderTexture::ReleaseTemporary(renderTexture);
    renderTexture.reset();
  }
  // At shutdown the engine may already be gone, and then just the reference is dropped.
  if (shaderCamera && Engine::Exists()) Engine::Get().DestroyImmediate(shaderCamera.get());
  shaderCamera = nullptr;
}

}  // namespace racer
