/*
 * Swaps the scene's camera for a free one while the game stands still, and puts things back
 * afterwards. Awake builds the buttons; they and the keys end in Toggle or ToggleFilm. Enter saves
 * what it changes (the view camera, the time scale, the canvases it hides) and Leave restores from
 * those fields, so a new change in Enter needs its counterpart in Leave. The active_ flag makes a
 * repeated Enter or Leave do nothing, and OnDisable goes through Leave as well.
 */
#include "effects/photo_mode.h"

#include <cmath>

#include "effects/depth_of_field.h"
#include "effects/effect_shaders.h"
#include "effects/effect_textures.h"
#include "effects/fly_controller_script.h"
#include "effects/old_camera_effect.h"
#include "effects/render_depth.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(PhotoMode, c.Field("toggleKey", &PhotoMode::toggleKey); c.Field("filmKey", &PhotoMode::filmKey);
               c.Field("photoLabel", &PhotoMode::photoLabel); c.Field("leaveLabel", &PhotoMode::leaveLabel);
               c.Field("filmLabel", &PhotoMode::filmLabel); c.Field("photoBtn", &PhotoMode::photoBtn);
               c.Field("filmBtn", &PhotoMode::filmBtn); c.Field("filmLook", &PhotoMode::filmLook))

namespace {

// Anchors and pivot at {1, 1} tie the button's corner to its parent's top right corner, so
// negative offsets in `at` move it inwards. The label must stay the button's first child, because
// SetLabel looks for it there.
Button* MakeButton(Engine& engine, Transform* parent, const std::string& name, Vec2 at, Color colour) {
  GameObject* g = engine.CreateObject(name, true, parent);
  auto* rt = static_cast<RectTransform*>(g->transform());
  rt->anchorMin = rt->anchorMax = {1, 1};
  rt->pivot = {1, 1};
  rt->anchoredPosition = at;
  rt->sizeDelta = {150, 64};
  g->AddComponent<Image>()->color = colour;
  auto* button = g->AddComponent<Button>();
  GameObject* label = engine.CreateObject("Text", true, g->transform());
  auto* lrt = static_cast<RectTransform*>(label->transform());
  // Anchors at opposite corners with no extra size stretch the label over the whole button.
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  lrt->sizeDelta = {0, 0};
  auto* text = label->AddComponent<Text>();
  text->fontSize = 30;
  text->bold = true;
  text->color = Color::White();
  return button;
}

// Does nothing when the button, its child or the child's Text is absent.
void SetLabel(Button* b, const std::string& s) {
  if (!b) return;
  if (auto* t = b->transform()->childCount() > 0 ? b->transform()->GetChild(0)->gameObject()->GetComponent<Text>() : nullptr)
    t->text = s;
}

}  // namespace

void PhotoMode::Awake() {
  Engine& engine = Engine::Get();
  GameObject* ui = engine.CreateObject("PhotoModeUI", true);
  ui_ = ui;
  auto* canvas = ui->AddComponent<Canvas>();
  canvas->sortingOrder = 50;
  ui->AddComponent<CanvasScaler>();
  photoBtn = MakeButton(engine, ui->transform(), "PhotoBtn", {-24, -150}, Color(0.1f, 0.12f, 0.16f, 0.75f));
  // 226 is the first button's offset of 150 plus its height of 64 and a gap of 12.
  filmBtn = MakeButton(engine, ui->transform(), "FilmBtn", {-24, -226}, Color(0.45f, 0.33f, 0.18f, 0.85f));
  photoBtn->onClick.AddListener([this] { Toggle(); });
  filmBtn->onClick.AddListener([this] { ToggleFilm(); });
  filmBtn->gameObject()->SetActive(false);
  ShowLabels();
}

void PhotoMode::ShowLabels() {
  SetLabel(photoBtn.get(), active_ ? leaveLabel : photoLabel);
  SetLabel(filmBtn.get(), filmLabel + (filmLook ? " ●" : " ○"));
}

void PhotoMode::Update() {
  const Input& in = Engine::Get().input();
  // If both keys go down in one frame, the toggle wins and the film look stays as it is.
  if (in.GetKeyDown(toggleKey)) Toggle();
  else if (active_ && in.GetKeyDown(filmKey)) ToggleFilm();
}

void PhotoMode::Toggle() {
  if (active_) Leave();
  else Enter();
}

// Builds the camera object switched off; Enter turns it on once the view has been copied.
// DepthOfField needs no held wake, as it makes its material when it first renders.
GameObject* PhotoMode::MakeFreeCamera(Camera& from) {
  Engine& engine = Engine::Get();
  // Has to run before the lookup of "Effects/OldFilm" below, which needs the shader registered.
  RegisterEffectShaders();
  GameObject* go = engine.CreateObject("PhotoCamera");
  go->SetActive(false);
  auto* cam = go->AddComponent<Camera>();
  auto* fly = go->AddComponent<flyControllerScript>();
  fly->moveSpeed = 0.4f;  // metres a frame at full stick: a photographer's pace
  fly->lookSpeed = 6;
  // The depth pass needs its shader before it wakes.
  engine.HoldAwake();
  auto* depth = go->AddComponent<RenderDepth>();
  depth->depthShader = Shader::FindShared("Racer/Depth");
  engine.ReleaseAwake();
  go->AddComponent<DepthOfField>();
  // The film effect gets its shader and textures before it wakes.
  engine.HoldAwake();
  auto* film = go->AddComponent<OldCameraEffect>();
  film->OldCameraEffectShader = Shader::FindShared("Effects/OldFilm");
  film->grainTexture = GrainTexture();
  film->Vignette = VignetteTexture();
  engine.ReleaseAwake();
  (void)from;
  (void)cam;
  return go;
}

void PhotoMode::Enter() {
  if (active_) return;
  Engine& engine = Engine::Get();
  Camera* view = Camera::main();
  // Checked before anything is changed, so a failed entry leaves the game running as it was.
  if (!view) {
    Log::Error("拍照模式: 场景里没有主相机, 无法进入");
    return;
  }
  view_ = view;
  // Made on the first visit and reused; a later visit copies the view's settings afresh.
  if (!free_) free_ = MakeFreeCamera(*view)->GetComponent<Camera>();
  Camera* cam = free_.get();
  GameObject* go = cam->gameObject();
  // The free camera starts where the scene's camera is, looking the same way.
  cam->fieldOfView = view->fieldOfView;
  cam->nearClipPlane = view->nearClipPlane;
  cam->farClipPlane = view->farClipPlane;
  cam->cullingMask = view->cullingMask;
  cam->clearFlags = view->clearFlags;
  cam->backgroundColor = view->backgroundColor;
  cam->depth = view->depth;
  go->tag = "MainCamera";
  go->transform()->SetPosition(view->transform()->position());
  const Vec3 e = view->transform()->eulerAngles();
  // The fly script rebuilds rotation from its own angles, so they must match the view or the first
  // Update would swing the camera away. An euler x of 350 becomes -10 and rotationY 10, looking
  // up; an x of 20 gives -20, looking down.
  if (auto* fly = go->GetComponent<flyControllerScript>()) {
    fly->rotationX = e.y;
    float pitch = e.x > 180 ? e.x - 360 : e.x;  // euler x looks down
    fly->rotationY = -pitch;
  }
  go->transform()->SetRotation(view->transform()->rotation());
  // Applies a film choice made before this camera existed or while it was off.
  if (auto* film = go->GetComponent<OldCameraEffect>()) film->SetEnabled(filmLook);

  // Save before zeroing. The check at the top of Enter stops a second call from saving the 0 and
  // leaving the game paused.
  savedTimeScale_ = engine.time().timeScale;
  engine.time().timeScale = 0;
  view->SetEnabled(false);
  go->SetActive(true);
  // Every other interface hides, so the picture is clean and nothing else is pressed.
  hiddenCanvases_.clear();
  // Takes root canvases that are switched on, apart from the mode's own. Ones already hidden are
  // not recorded, so Leave does not bring them up by mistake.
  for (Canvas* c : engine.FindObjectsOfType<Canvas>())
    if (c->isRoot() && c->gameObject() != ui_.get() && c->gameObject()->activeSelf()) {
      hiddenCanvases_.emplace_back(c->gameObject());
      c->gameObject()->SetActive(false);
    }
  // Set before ShowLabels, which picks the photo button's text from it.
  active_ = true;
  if (filmBtn) filmBtn->gameObject()->SetActive(true);
  ShowLabels();
  Log::Info("拍照模式: 开启");
}

// Each reference is tested before use, since the objects may have gone while photo mode was on.
void PhotoMode::Leave() {
  if (!active_) return;
  active_ = false;
  if (free_) free_->gameObject()->SetActive(false);
  if (view_) view_->SetEnabled(true);
  for (Ref<GameObject>& g : hiddenCanvases_)
    if (g) g->SetActive(true);
  hiddenCanvases_.clear();
  // Leave can also be reached through OnDisable, so the engine's existence is checked first.
  if (Engine::Exists()) Engine::Get().time().timeScale = savedTimeScale_;
  if (filmBtn) filmBtn->gameObject()->SetActive(false);
  ShowLabels();
  Log::Info("拍照模式: 关闭");
}

// The choice is kept even with no free camera yet; Enter applies it later.
void PhotoMode::ToggleFilm() {
  filmLook = !filmLook;
  if (free_)
    if (auto* film = free_->GetComponent<OldCameraEffect>()) film->SetEnabled(filmLook);
  ShowLabels();
}

void PhotoMode::OnDisable() {
  // Leaving the scene in photo mode gives the game back its time and interface.
  Leave();
}

}  // namespace racer
