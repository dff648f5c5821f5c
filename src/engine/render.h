// The render model: meshes, materials, shaders, renderers, cameras, lights,
// render textures, full-screen passes, render and quality settings.
//
// It is data. A backend draws it: the window's GL pass (backends/
// render3d.h) or, headless, nobody — a render then still runs every step a
// drawing backend would see (hooks, culling, sorting, replacement shaders,
// image effects) and counts itself, so tests see what would be drawn.
//
// Conventions: world space is left-handed, y up, a camera looks along its
// transform's +z; camera space and projections follow GL (camera looks down
// -z, clip depth -1..1). Screen points are pixels with the origin at the
// bottom left, as pointer positions are.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gameobject.h"
#include "resources.h"

namespace racer {

class Engine;
class Camera;
class Material;
class Mesh;
class RenderTexture;
class Renderer;
class Shader;
using MaterialPtr = std::shared_ptr<Material>;
using MeshPtr = std::shared_ptr<Mesh>;
using ShaderPtr = std::shared_ptr<Shader>;
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vec4&) const = default;
};

// General 4x4 inverse (projections included); identity when singular.
Mat4 Inverse(const Mat4& m);
Vec4 Multiply(const Mat4& m, Vec4 v);

// Axis-aligned box.
struct Bounds {
  Vec3 center{};
  Vec3 extents{};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(Vec3 p);
  // The world box around this local box placed by m.
  Bounds Transformed(const Mat4& m) const;
};

struct Ray {
  Vec3 origin{};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// ---- meshes -------------------------------------------------------------------

// Vertices with optional normals, uvs and colours; triangles as index
// triples, split into submeshes that each take one material of the renderer.
class Mesh {
 public:
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // empty, or one per vertex
  std::vector<Vec2> uv;       // empty, or one per vertex
  std::vector<Color> colors;  // empty, or one per vertex
  std::vector<uint32_t> triangles;
  // Ranges of `triangles`; empty means one submesh of them all.
  std::vector<SubMesh> subMeshes;
  Bounds bounds;

  Mesh() = default;
  explicit Mesh(std::string n) : name(std::move(n)) {}

  int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
  SubMesh GetSubMesh(int i) const;
  // Appends a submesh of these triangles (indices into `vertices`).
  void AddSubMesh(const std::vector<uint32_t>& tris);
  // Per-vertex normals averaged from the faces that share each vertex.
  void RecalculateNormals();
  void RecalculateBounds();
  // After editing the arrays: the GPU copy is refreshed on the next draw.
  void MarkChanged() { ++version_; }
  uint32_t version() const { return version_; }
  // Index and array sizes agree; `error` says what does not.
  bool Validate(std::string& error) const;
  // One process-wide number per mesh, a key for GPU caches.
  uint64_t id() const { return id_; }

  // Named meshes for scene data ("mesh": "Cube"). The primitives "Cube",
  // "Sphere", "Plane" (10 x 10, facing up), "Quad" (1 x 1, facing -z) and
  // "Cylinder" always exist.
  static void Register(const std::string& name, MeshPtr mesh);
  static MeshPtr Find(const std::string& name);  // null when unknown
  static MeshPtr CreatePrimitive(const std::string& name);  // a fresh copy; null when not a primitive

 private:
  uint32_t version_ = 1;
  uint64_t id_ = NextId();
  static uint64_t NextId();
};

// ---- shaders and properties -----------------------------------------------------

enum class ShaderPropertyType { Color, Float, Vector, Texture };

struct ShaderValue {
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vec4 value{};             // colour as (r, g, b, a); a float in x
  TexturePtr texture;       // a picture, or a render texture's colour
  RenderTexturePtr target;  // when the texture is a render texture
  Vec2 offset{0, 0}, scale{1, 1};  // texture placement ("_MainTex_ST")
};

// Named values, as materials, property blocks and the globals hold them.
class PropertySheet {
 public:
  void SetColor(std::string_view name, Color c);
  void SetFloat(std::string_view name, float v);
  void SetVector(std::string_view name, Vec4 v);
  void SetTexture(std::string_view name, TexturePtr t);
  void SetTexture(std::string_view name, RenderTexturePtr rt);
  void SetTextureOffset(std::string_view name, Vec2 o);
  void SetTextureScale(std::string_view name, Vec2 s);
  const ShaderValue* Get(std::string_view name) const;  // null when not set
  bool Has(std::string_view name) const { return Get(name) != nullptr; }
  void Clear() { values_.clear(); }
  bool empty() const { return values_.empty(); }
  const std::map<std::string, ShaderValue, std::less<>>& values() const { return values_; }

 private:
  ShaderValue& Slot(std::string_view name, ShaderPropertyType type);
  ShaderValue& TextureSlot(std::string_view name);
  std::map<std::string, ShaderValue, std::less<>> values_;
};

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

// Render queues, as the usual engines number them: opaque first, then
// everything from kTransparentQueue up, sorted back to front.
constexpr int kQueueBackground = 1000;
constexpr int kQueueGeometry = 2000;
constexpr int kTransparentQueue = 2501;
constexpr int kQueueTransparent = 3000;
constexpr int kQueueOverlay = 4000;

// A named way of drawing. The built-in shaders (names "Racer/...", see
// docs/rendering.md) get their GPU programs from the backend; a game shader
// brings its own GLSL bodies, which read material properties as uniforms of
// the same names ("_Color", "_MainTex", "_MainTex_ST").
class Shader {
 public:
  struct Property {
    std::string name;
    ShaderValue defaultValue;
  };
  // One way of drawing with its tags; replacement rendering picks the one
  // whose tag matches the tag of the object's own shader.
  struct SubShader {
    std::map<std::string, std::string> tags;
  };

  std::string name;
  std::vector<Property> properties;
  std::vector<SubShader> subShaders{SubShader{{{"RenderType", "Opaque"}}}};
  int renderQueue = kQueueGeometry;
  BlendMode blend = BlendMode::Opaque;
  bool zWrite = true;
  CullMode cull = CullMode::Back;
  bool isSupported = true;
  std::string vertexSource, fragmentSource;  // game shaders only
  uint32_t version = 1;                       // bump after changing the sources

  const Property* FindProperty(std::string_view n) const;
  // The first subshader's tag ("" when it has none).
  std::string GetTag(const std::string& tag) const;
  // Replacement: the subshader whose `tag` equals `value`; null when none.
  const SubShader* SubShaderFor(const std::string& tag, const std::string& value) const;

  // The registry of shaders by name; built-in ones exist from the start.
  static Shader* Find(std::string_view name);  // null when unknown
  static ShaderPtr FindShared(std::string_view name);
  static ShaderPtr Register(Shader shader);     // replaces one of the same name

  // Values every material sees where it sets none of its own.
  static void SetGlobalColor(std::string_view name, Color c);
  static void SetGlobalFloat(std::string_view name, float v);
  static void SetGlobalVector(std::string_view name, Vec4 v);
  static void SetGlobalTexture(std::string_view name, TexturePtr t);
  static void SetGlobalTexture(std::string_view name, RenderTexturePtr rt);
  static Color GetGlobalColor(std::string_view name);
  static float GetGlobalFloat(std::string_view name);
  static Vec4 GetGlobalVector(std::string_view name);
  static const PropertySheet& globals();
};

// Shared between renderers: a colour change shows on every object drawn with
// the material. Renderer::material() makes a renderer its own copy.
class Material {
 public:
  explicit Material(ShaderPtr shader);
  // With the shader of that name; "Racer/Standard" when it is unknown (logged).
  static MaterialPtr Create(const std::string& shaderName, const std::string& name = "");
  MaterialPtr Clone() const;

  std::string name;
  const ShaderPtr& shader() const { return shader_; }
  void SetShader(ShaderPtr s);

  // The main colour is "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  void SetColor(std::string_view name, Color c);
  void SetFloat(std::string_view name, float v);
  void SetVector(std::string_view name, Vec4 v);
  void SetTexture(std::string_view name, TexturePtr t);
  void SetTexture(std::string_view name, RenderTexturePtr rt);
  void SetTextureOffset(std::string_view name, Vec2 o);
  void SetTextureScale(std::string_view name, Vec2 s);
  // Own value, else the shader's default, else black / 0 / null.
  Color GetColor(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  Vec4 GetVector(std::string_view name) const;
  TexturePtr GetTexture(std::string_view name) const;
  Vec2 GetTextureOffset(std::string_view name) const;
  Vec2 GetTextureScale(std::string_view name) const;
  // Declared by its shader, or set on this material.
  bool HasProperty(std::string_view name) const;
  TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

  // -1: the shader's queue.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_ ? shader_->renderQueue : kQueueGeometry; }
  void SetRenderQueue(int q) { renderQueue_ = q; }
  bool transparent() const { return renderQueue() >= kTransparentQueue; }

  // The value a draw uses: own, else global, else the shader's default.
  const ShaderValue* Resolve(std::string_view name) const;
  const PropertySheet& properties() const { return props_; }
  uint32_t version() const { return version_; }

  // Named materials for scene data ("materials": ["Car/Body"]).
  static void Register(const std::string& name, MaterialPtr m);
  static MaterialPtr Find(const std::string& name);  // null when unknown

 private:
  ShaderPtr shader_;
  PropertySheet props_;
  int renderQueue_ = -1;
  uint32_t version_ = 1;
};

// Per-renderer values laid over its materials without changing them.
using MaterialPropertyBlock = PropertySheet;

// ---- render textures ------------------------------------------------------------

enum class RenderTextureFormat { ARGB32, Depth };

// A picture a camera draws into. Its colour is `texture` (isRenderTarget),
// which materials and the interface can show. The backend makes the GPU side
// on first use; headless, it is the size, format and a count of renders.
class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits, RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static RenderTexturePtr Create(int width, int height, int depthBits,
                                 RenderTextureFormat format = RenderTextureFormat::ARGB32);

  std::string name;
  bool isPowerOfTwo = false;
  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }  // 0, 16 or 24 bits
  RenderTextureFormat format() const { return format_; }
  const TexturePtr& texture() const { return texture_; }
  uint64_t renderCount() const { return renders_; }  // cameras and blits that drew into it

  // Pooled textures for passes within a frame.
  static RenderTexturePtr GetTemporary(int width, int height, int depthBits = 0,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static void ReleaseTemporary(const RenderTexturePtr& rt);

 private:
  friend class Graphics;
  int width_, height_, depth_;
  RenderTextureFormat format_;
  TexturePtr texture_;
  uint64_t renders_ = 0;
};

// What the device can do; the backend fills it in.
struct SystemInfo {
  static bool supportsImageEffects;
  static bool supportsDepthTextures;
  static bool SupportsRenderTextureFormat(RenderTextureFormat f) {
    return f != RenderTextureFormat::Depth || supportsDepthTextures;
  }
};

// ---- components ---------------------------------------------------------------------

class MeshFilter : public Component {
  RACER_CLASS(MeshFilter, Component)
  MeshPtr sharedMesh;
  std::string meshName;  // scene data: a named mesh, taken at Awake when no mesh is set
  void Awake() override;
};

// Something that draws at its transform. Culled by its object's layer.
class Renderer : public Component {
  RACER_CLASS(Renderer, Component)
  Renderer();
  ~Renderer() override;

  // One per submesh (the last repeats for extra submeshes).
  std::vector<MaterialPtr> sharedMaterials;
  std::vector<std::string> materialNames;  // scene data: named materials, taken at Awake
  MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own copy of its first material, made on first use.
  MaterialPtr material();
  void SetPropertyBlock(const MaterialPropertyBlock& b) { block_ = b; }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  virtual const Mesh* mesh() const { return nullptr; }
  virtual MeshPtr meshShared() const { return nullptr; }
  Bounds bounds() const;  // world box
  void Awake() override;

  static const std::vector<Renderer*>& All();  // every renderer that exists, in creation order

 private:
  friend class Graphics;
  MaterialPropertyBlock block_;
  bool ownMaterial_ = false;
};

class MeshRenderer : public Renderer {
  RACER_CLASS(MeshRenderer, Renderer)
  const Mesh* mesh() const override;
  MeshPtr meshShared() const override;
};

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
  RenderTexturePtr targetTexture;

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
  uint64_t order_ = 0;
};

// A camera's own sky, drawn when it clears to the skybox.
class Skybox : public Component {
  RACER_CLASS(Skybox, Component)
  MaterialPtr material;
};

enum class LightType { Directional = 1 };
RACER_ENUM(LightType, {{1, "Directional"}})

// The sun: it shines along its transform's forward direction.
class Light : public Component {
  RACER_CLASS(Light, Component)
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1;
  Vec3 direction() const;  // the way the light travels
  // The brightest enabled directional light; null when none.
  static Light* Main();
};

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

// ---- settings ---------------------------------------------------------------------

struct RenderSettings {
  static Color ambientLight;
  // The sky when a camera clears to it and no skybox material is set; also
  // what shiny surfaces reflect and the ambient light above and below.
  static Color skyTopColor;
  static Color skyHorizonColor;
  static Color skyBottomColor;
  static MaterialPtr skybox;
  static bool fog;
  static Color fogColor;
  static float fogStartDistance;
  static float fogEndDistance;
  static void Reset();
};

struct QualityLevel {
  std::string name;
  int pixelLightCount = 1;  // 0: lighting per vertex
  int antiAliasing = 0;     // samples for cameras that clear: 0, 2, 4 or 8
  float renderScale = 1;
};

struct QualitySettings {
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Out-of-range levels are clamped (and logged).
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  static const QualityLevel& current();
  // Of the current level; may be changed for a while (the mirror turns it off).
  static int pixelLightCount;
  static void Reset();
};

// ---- drawing --------------------------------------------------------------------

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
};

// A camera's render as the backend receives it, sorted for drawing: opaque
// front to back, then transparent back to front, each by queue first.
struct CameraPass {
  Camera* camera = nullptr;
  RenderTexture* target = nullptr;  // null: the screen
  Rect pixelRect;                   // in the target
  Mat4 view, projection;
  Vec3 cameraPosition;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background;
  Material* skybox = nullptr;  // null: the sky colours of RenderSettings
  bool invertCulling = false;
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

  // Null: headless. The window's pass sets itself while it lives.
  static void SetBackend(RenderBackend* b);
  static RenderBackend* backend();

  struct Stats {
    uint64_t cameraRenders = 0;
    uint64_t blits = 0;
    size_t lastItems = 0;  // draw items of the last camera render
  };
  static const Stats& stats();
};

}  // namespace racer
