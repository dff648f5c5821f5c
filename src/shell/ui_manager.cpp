#include "shell/ui_manager.h"

#include <algorithm>
#include <memory>

#include "bridge/client_ide.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "shell/back_key.h"
#include "shell/button_anime.h"

namespace racer {

// ---- UIManager ----------------------------------------------------------------------

namespace {
std::unique_ptr<UIManager> g_uiManager;
}

RACER_REGISTER(UIManager,
               c.Field("canvasTrans", &UIManager::canvasTrans);
               c.Field("panelOrder", &UIManager::panelOrder);
               c.Instance([]() -> Object* { return &UIManager::Instance(); }))

UIManager& UIManager::Instance() {
  if (!g_uiManager) {
    static const bool hooked = (Engine::AtEngineEnd([] { g_uiManager.reset(); }), true);
    (void)hooked;
    g_uiManager = std::make_unique<UIManager>();
    // The root canvas is built once and outlives every scene, so panels can
    // carry work (a loading bar) from one scene into the next.
    Engine& engine = Engine::Get();
    if (GameObject* canvas = engine.resources().Instantiate("UI/Canvas")) {
      engine.DontDestroyOnLoad(canvas);
      g_uiManager->canvasTrans = canvas->transform();
      canvas->AddComponent<BackKey>();  // the back key follows the panels from scene to scene
    } else {
      Log::Error("UIManager: no root canvas UI/Canvas; panels have nothing to sit on");
    }
  }
  return *g_uiManager;
}

BasePanel* UIManager::ShowPanel(const ClassInfo& cls) {
  const std::string& key = cls.name;
  if (BasePanel* live = GetPanel(key)) {
    if (!live->closing) return live->GetClass().IsA(cls) ? live : nullptr;
    // A panel on its way out is no answer to a show request: it would
    // vanish when its fade ends and leave the screen empty (back from the
    // garage within a second of opening it). It fades out and goes on its
    // own; the registry names the fresh one from now on.
    Forget(key);
  }
  Engine& engine = Engine::Get();
  GameObject* go = engine.resources().Instantiate("UI/" + key);
  if (!go) throw GameError("no panel template UI/" + key);
  auto* panel = dynamic_cast<BasePanel*>(go->GetComponent(cls));
  if (!panel) {
    engine.DestroyImmediate(go);
    throw GameError("UI/" + key + " has no " + key + " on its root");
  }
  if (canvasTrans) {
    go->transform()->SetParent(canvasTrans.get(), false);
    go->transform()->SetAsLastSibling();
  }
  DimDialogsBelow(*panel);
  panelDic[key] = Ref<BasePanel>(panel);
  panelOrder.push_back(key);
  panel->Open();
  return panel;
}

BasePanel* UIManager::GetPanel(const std::string& key) {
  auto it = panelDic.find(key);
  if (it == panelDic.end()) return nullptr;
  BasePanel* live = it->second.get();
  if (!live) Forget(key);  // destroyed behind our back: forget it
  return live;
}

void UIManager::HidePanel(const std::string& key) {
  BasePanel* panel = GetPanel(key);
  if (!panel) return;
  panel->Close(IfAlive(panel, [this, key](BasePanel& p) {
    // Runs once per instance (the panel clears its callback before calling),
    // and touches the registry only while it still names this instance: a
    // newer panel of the same class is never unregistered by an old close.
    Log::Info("删除面板");
    Remove(key, &p);
  }));
}

void UIManager::Remove(BasePanel* panel) {
  if (panel) Remove(panel->GetClass().name, panel);
}

void UIManager::Remove(const std::string& key, BasePanel* panel) {
  if (auto it = panelDic.find(key); it != panelDic.end() && it->second.get() == panel) Forget(key);
  Engine::Get().Destroy(panel->gameObject());
}

namespace {
Image* BackdropOf(const BasePanel& panel) {
  Transform* t = panel.transform()->Find("Root/Backdrop");
  return t ? t->gameObject()->GetComponent<Image>() : nullptr;
}
}  // namespace

void UIManager::DimDialogsBelow(BasePanel& panel) {
  Image* backdrop = BackdropOf(panel);
  if (!backdrop) return;
  for (auto& [key, ref] : panelDic) {
    BasePanel* below = ref.get();
    if (!below || below == &panel || below->closing || !below->gameObject()->activeSelf()) continue;
    if (!BackdropOf(*below)) continue;  // the menu or the drive's controls: the usual dim
    backdrop->color.a = std::max(backdrop->color.a, kStackedDim);
    return;
  }
}

void UIManager::Forget(const std::string& key) {
  panelDic.erase(key);
  std::erase(panelOrder, key);
}

// ---- BasePanel ----------------------------------------------------------------------

RACER_REGISTER(BasePanel,
               c.Field("OpenButtnAnime", &BasePanel::OpenButtnAnime);
               c.Field("fadeTime", &BasePanel::fadeTime);
               c.Field("rectTransform", &BasePanel::rectTransform);
               c.Field("formTransForm", &BasePanel::formTransForm);
               c.Field("IsPortrait", &BasePanel::IsPortrait);
               c.Field("buttons", &BasePanel::buttons);
               c.Field("canvasGroup", &BasePanel::canvasGroup);
               c.Field("panelCanvasGroup", &BasePanel::panelCanvasGroup);
               c.Field("hight", &BasePanel::hight);
               c.Field("width", &BasePanel::width);
               c.Field("hideCellBack", &BasePanel::hideCellBack);
               c.Field("closing", &BasePanel::closing))

namespace {
CanvasGroup* GroupOn(GameObject* go) {
  auto* g = go->GetComponent<CanvasGroup>();
  return g ? g : go->AddComponent<CanvasGroup>();
}
}  // namespace

void ApplySafeArea(RectTransform* frame, bool portrait, int32_t safeSize, int32_t& hight, int32_t& width) {
  if (!frame) return;
  auto s = static_cast<float>(safeSize);
  if (portrait) {
    hight = safeSize;
    frame->SetOffsetMax({0, s});
    frame->SetOffsetMin({0, 0});
  } else {
    width = safeSize;
    frame->SetOffsetMax({-s, 0});
    frame->SetOffsetMin({s, 0});
  }
}

void BasePanel::Awake() {
  panelCanvasGroup = GroupOn(gameObject());
  Transform* first = transform()->GetChild(0);
  if (first) canvasGroup = GroupOn(first->gameObject());
  else Log::Error(GetClass().name + ": a panel needs a first child to fade");
  if (!formTransForm) Log::Error(GetClass().name + ": formTransForm is not set");
  // The reply may come long after creation, or after the panel is gone.
  ClientIdeSystem::Control(ClientIde::ChannelInfo, IfAlive(this, [](BasePanel& p, const ChannelObj& channel) {
                             ApplySafeArea(p.formTransForm.get(), p.IsPortrait, channel.safeSize(), p.hight, p.width);
                           }));
}

void BasePanel::Start() {
  Init();
  ButtonsAnime();
}

void BasePanel::ShowPanel() { PanelFadeIn(); }

void BasePanel::Open() {
  ShowPanel();
  if (hostRequests_.onShow) hostRequests_.onShow();
}

void BasePanel::Close(std::function<void()> cellBack) {
  StopListening();
  HidePanel(std::move(cellBack));
  if (hostRequests_.onHide) hostRequests_.onHide();
}

void BasePanel::StopListening() {
  for (Connection& c : listening_) c.Disconnect();
  listening_.clear();
}

void BasePanel::HidePanel(std::function<void()> cellBack) {
  PanelFadeOut();
  hideCellBack = std::move(cellBack);
}

void BasePanel::PanelFadeIn() {
  gameObject()->SetActive(true);
  if (canvasGroup) canvasGroup->alpha = 0;
  if (panelCanvasGroup) panelCanvasGroup->alpha = 0;
  if (canvasGroup) Tweens::Fade(canvasGroup.get(), 1, 0.3f)->SetUpdate(true);
  if (panelCanvasGroup) Tweens::Fade(panelCanvasGroup.get(), 1, 0.3f)->SetUpdate(true);
  if (RectTransform* form = formTransForm.get()) {
    form->SetLocalPosition({0, 0, 0});
    Tweens::Sequence()
        ->Append(Tweens::Scale(form, {1.5f, 1.5f, 1.5f}, 0.1f))
        ->Append(Tweens::Scale(form, {0.8f, 0.8f, 0.8f}, 0.12f))
        ->Append(Tweens::Scale(form, {1, 1, 1}, 0.1f))
        ->SetUpdate(true);
  }
}

void BasePanel::PanelFadeOut() {
  closing = true;
  if (canvasGroup) canvasGroup->alpha = 1;
  if (RectTransform* form = formTransForm.get()) {
    form->SetLocalPosition({0, 0, 0});
    Tweens::LocalMoveY(form, -1100, 0.5f)->SetEase(Ease::OutQuint)->SetUpdate(true);
    form->SetLocalScale({1, 1, 1});
    Tweens::Scale(form, {0, 0, 0}, 0.3f)->SetUpdate(true);
  }
  if (canvasGroup) Tweens::Fade(canvasGroup.get(), 0, 0.5f)->SetUpdate(true);
  auto done = IfAlive(this, [](BasePanel& p) {
    p.gameObject()->SetActive(false);
    // Taken out before the call: two hide requests close the panel once.
    auto cb = std::move(p.hideCellBack);
    p.hideCellBack = nullptr;
    if (cb) cb();
  });
  if (panelCanvasGroup) Tweens::Fade(panelCanvasGroup.get(), 0, 0.5f)->SetUpdate(true)->OnComplete(done);
  else done();
}

void BasePanel::ButtonsAnime() {
  if (buttons.empty() || !OpenButtnAnime) return;
  for (auto& b : buttons)
    if (b) b->SetLocalScale({0, 0, 0});
  for (auto& b : buttons) {
    Transform* t = b.get();
    if (!t) continue;
    Tweens::Scale(t, {1, 1, 1}, fadeTime)->SetEase(Ease::OutBounce)->OnComplete(IfAlive(t, [](Transform& bt) {
      if (!bt.gameObject()->GetComponent<ButtonAnime>()) bt.gameObject()->AddComponent<ButtonAnime>();
    }));
  }
}

}  // namespace racer
