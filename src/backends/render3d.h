// The 3-D pass: draws the render model (platform/render.h) with OpenGL 3.3
// core, kept within OpenGL ES 3.0.
//
// For the window's developer: Window::Render calls `render3d_.Render(engine)`
// once per frame, after GlRenderer::BeginFrame and before the interface is
// drawn; nothing else is needed. The pass leaves the GL state as the
// interface expects it (screen framebuffer, no depth test, no culling). It
// owns only GL objects of the context current when it draws, and forgets
// them (without GL calls) when that context has gone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/ui_batch.h"
#include "engine/render.h"

namespace racer {

class Engine;
class TerrainGl;

class Render3d : public RenderBackend {
 public:
  Render3d();
  ~Render3d() override;
  Render3d(const Render3d&) = delete;
  Render3d& operator=(const Render3d&) = delete;

  // Every enabled camera in depth order, into the screen or its texture.
  void Render(Engine& engine);

  // Where the screen's pixels go from now on (0: the window's own
  // framebuffer; another has colour only, so a camera drawing to it draws
  // through a buffer of its own with depth), and whether this frame may draw only what changed: the
  // screen still holds the last frame's picture, and `uiChanged` (drawable
  // pixels) is where the interface on top of it differs. A still camera
  // that kept its static picture then draws again only around the objects
  // that may have changed, and what it drew is in stats().screenDrawn.
  void SetScreen(unsigned framebuffer, bool partial, const ClipRect& uiChanged);
  // Whether the window's own framebuffer has depth (the window asks for
  // none, a screenful of memory saved, and says what it got).
  void SetScreenDepth(bool has) { screenDepth_ = has; }
  bool screenDepth() const { return screenDepth_; }

  // RenderBackend: also reached through Camera::Render and Graphics::Blit.
  void DrawCamera(const CameraPass& pass) override;
  void Blit(RenderTexture* src, RenderTexture* dst, Material* material) override;

  // The pixels of a render texture (first row at the bottom); false when it
  // was never drawn into.
  bool ReadPixels(const RenderTexture& rt, std::vector<uint8_t>& rgba, std::string& error);

  // The GL name of a picture, uploaded when new or changed (a white pixel
  // for none), for drawing that is not a material's.
  unsigned TextureId(const TexturePtr& texture);

  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    // The screen's 3-D view as drawn: its size (smaller than the view at a
    // render scale below one) and multisampling (0: none).
    int viewWidth = 0, viewHeight = 0, samples = 0;
    // Cameras whose static picture was drawn anew, and kept as it was.
    int staticPicturesDrawn = 0, staticPicturesKept = 0;
    // Cameras and blits that drew to the screen.
    int screenWrites = 0;
    // The part of the screen drawn this frame, interface changes included:
    // not enabled when all of it was (the frame was not partial).
    ClipRect screenDrawn;
    // The screen's one camera kept its picture in its own buffers: the next
    // frame may be partial if the screen keeps this one.
    bool partialNext = false;
  };
  // Of the last frame.
  const Stats& stats() const { return last_; }
  // Bytes held for drawing in 3-D: GPU copies (textures, render targets,
  // buffers of anti-aliasing and render scale) and meshes on both sides;
  // the CPU side of textures is counted with every texture alive.
  struct Memory {
    int64_t textures = 0, meshes = 0;
    int64_t glyphs = 0;  // textures of glyph atlases (world-space text)
  };
  Memory memory() const;

  // GL programs alive: one per distinct pair of sources drawn with lately.
  int programCount() const { return static_cast<int>(programs_.size()); }
  // Idle programs deleted so far.
  uint64_t programsReleased() const { return programsReleased_; }
  // Frames a program may go undrawn with before it is deleted.
  static constexpr uint64_t kProgramIdleFrames = 300;
  // Frames before an unused buffer of anti-aliasing or render scale goes.
  static constexpr uint64_t kBufferIdleFrames = 300;
  // Those buffers alive.
  struct Buffers {
    int multisampled = 0, resolve = 0, scaled = 0, staticPictures = 0;
    int overlay = 0;  // the screen's copy for a camera that does not clear
  };
  Buffers buffers() const;

 private:
  struct Program;
  struct GpuMesh;
  struct GpuTexture;
  struct GpuTarget;
  enum class Stage { Mesh, Fullscreen };

  bool Ready();
  void Forget();
  void Sweep();
  void KnowScreenSize();
  Program* ProgramFor(const Shader& shader, Stage stage);
  void ReleaseIdlePrograms();
  void ReleaseIdleBuffers();
  GpuMesh* MeshFor(const MeshPtr& mesh);
  unsigned TextureFor(const ShaderValue* v);
  GpuTarget* TargetFor(RenderTexture& rt);
  GpuTarget* MultisampleTarget(int width, int height, int samples);
  GpuTarget* ResolveTarget(int width, int height);
  GpuTarget* ScaledTarget(int width, int height);
  GpuTarget* OverlayTarget(int width, int height);
  struct StaticPicture;
  static bool InStaticPicture(const DrawItem& item);
  // The camera's static picture at the size and samples of its view; `stale`
  // when it must be drawn (new, or what it shows has changed). Null when
  // such a buffer cannot be made, and while the view changes frame after
  // frame (the camera then draws everything straight).
  GpuTarget* StaticPictureFor(const CameraPass& pass, int width, int height, int samples, bool& stale);
  // What the picture shows, as bytes to compare.
  std::vector<unsigned char> StaticPictureKey(const CameraPass& pass, int width, int height, int samples);
  void BindTarget(RenderTexture* rt, const Rect& viewport);
  void SetCameraUniforms(Program& p, const CameraPass& pass);
  void SetPropertyUniforms(Program& p, const Material* m, const PropertySheet* block);
  void DrawSky(const CameraPass& pass, bool behindGeometry);
  void RestoreState();

  void* context_ = nullptr;
  bool es_ = false;
  int maxSamples_ = 0;
  unsigned emptyVao_ = 0;
  unsigned white_ = 0;
  int screenW_ = 0, screenH_ = 0;
  // Programs by their sources (a hash of both stages'); the variants of
  // each shader and stage ("Name#mesh") point into them.
  std::unordered_map<size_t, std::unique_ptr<Program>> programs_;
  uint64_t programsReleased_ = 0;
  struct ShaderSlot {
    uint32_t version = 0;
    bool known = false;  // its sources looked at: the two below are known
    bool failed = false;
    bool reachesLights = true, reachesFog = true;  // the variant switches its GLSL reaches
    Program* variants[4] = {};                     // by lighting (1) and fog (2)
  };
  std::unordered_map<std::string, ShaderSlot> slotsByShader_;
  static constexpr uint64_t kSweepEvery = 60;
  uint64_t frameNumber_ = 0;
  std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
  std::unordered_map<const RenderTexture*, std::unique_ptr<GpuTarget>> targets_;
  // One multisampled buffer per size in use (the screen, mirrors' textures),
  // so cameras of different sizes in one frame do not remake them.
  std::vector<std::unique_ptr<GpuTarget>> msaa_;
  std::unique_ptr<GpuTarget> resolve_, scaled_, overlay_;
  std::unordered_map<const Camera*, std::unique_ptr<StaticPicture>> pictures_;
  // The screen's camera of the last frame, when it was the only one and kept
  // its picture: its view's size and where its other objects were.
  struct ScreenHistory {
    const Camera* camera = nullptr;
    int width = 0, height = 0, samples = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // in its view's buffer; empty: none
    bool valid = false;
  };
  ScreenHistory history_, pending_;
  bool DynamicArea(const CameraPass& pass, int width, int height, bool pictured, ScreenHistory& out);
  unsigned screenFbo_ = 0;
  bool screenDepth_ = true;
  bool screenPartial_ = false;
  ClipRect uiChanged_;
  MaterialPtr gradientSky_;
  std::unique_ptr<TerrainGl> terrain_;
  uint64_t passSerial_ = 0;
  Stats frame_, last_;
};

}  // namespace racer
