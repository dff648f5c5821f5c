// Panels: every screen is one, created from "UI/" + its class name, shown,
// looked up and hidden only through UIManager.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/gameobject.h"
#include "engine/signal.h"

namespace racer {

class CanvasGroup;
class BasePanel;

class UIManager : public Object {
  RACER_CLASS(UIManager, Object)
  static UIManager& Instance();

  Ref<Transform> canvasTrans;
  std::map<std::string, Ref<BasePanel>> panelDic;
  std::vector<std::string> panelOrder;  // panelDic's keys in creation order (automation "panels")

  template <class T> T* ShowPanel() { return dynamic_cast<T*>(ShowPanel(T::StaticClass())); }
  template <class T> T* GetPanel() { return dynamic_cast<T*>(GetPanel(T::StaticClass().name)); }
  template <class T> void HidePanel() { HidePanel(T::StaticClass().name); }

  BasePanel* ShowPanel(const ClassInfo& cls);
  BasePanel* GetPanel(const std::string& key);
  void HidePanel(const std::string& key);  // by class name; absent: nothing
  // Unregisters `panel` (only while it is the registered instance of its
  // class) and destroys it at the end of the frame, without a closing
  // animation. For a panel that turns out not to be needed at all.
  void Remove(BasePanel* panel);

 private:
  void Forget(const std::string& key);  // drops the registry entry
  // A dialog shown over another dialog darkens its backdrop to kStackedDim,
  // so the one below is dimmed as a whole (its ribbon no longer shows
  // through); over the menu it keeps its template's dim.
  void DimDialogsBelow(BasePanel& panel);
  static constexpr float kStackedDim = 0.93f;
  void Remove(const std::string& key, BasePanel* panel);
};

// The unsafe-area inset of a content frame: in portrait its top edge comes
// down by safeSize; in landscape both side edges come in by safeSize.
void ApplySafeArea(RectTransform* frame, bool portrait, int32_t safeSize, int32_t& hight, int32_t& width);

// The host requests a panel makes once it is shown and once it is asked to
// hide: the moments of AdShow (AdCom, AdInGame, AdHome...); none when null.
struct HostRequests {
  void (*onShow)() = nullptr;
  void (*onHide)() = nullptr;
};

class BasePanel : public Component {
  RACER_CLASS(BasePanel, Component)
  explicit BasePanel(HostRequests requests = {}) : hostRequests_(requests) {}
  ~BasePanel() override { StopListening(); }

  bool OpenButtnAnime = false;
  float fadeTime = 1.0f;
  Ref<RectTransform> rectTransform;
  Ref<RectTransform> formTransForm;
  bool IsPortrait = false;
  std::vector<Ref<Transform>> buttons;
  Ref<CanvasGroup> canvasGroup;
  Ref<CanvasGroup> panelCanvasGroup;
  int32_t hight = 0;
  int32_t width = 0;
  std::function<void()> hideCellBack;
  bool closing = false;  // a hide request is under way (automation "panels")

  virtual void Init() = 0;
  virtual void ShowPanel();
  virtual void HidePanel(std::function<void()> cellBack);

  // UIManager's way in: the panel's own show, then the host request of
  // showing; on hide the panel stops listening, hides, then makes the host
  // request of hiding (again for each hide request, as before).
  void Open();
  void Close(std::function<void()> cellBack);

  void PanelFadeIn();
  void PanelFadeOut();

  void Awake() override;  // the creation step
  void Start() override;  // Init, then ButtonsAnime

 protected:
  void ButtonsAnime();

  // Calls `method` of this panel on each `signal` from now until the panel
  // is asked to hide or is destroyed, so a closed panel is never called:
  //   WhileOpen(BrawnManager::Instance().coinsChanged, &MainPanel::ChangeCoins);
  template <class Self, class... A>
  void WhileOpen(Signal<A...>& signal, void (Self::*method)(A...)) {
    static_assert(std::is_base_of_v<BasePanel, Self>);
    if (closing) return;
    listening_.push_back(signal.Connect(static_cast<Self*>(this), method));
  }

 private:
  void StopListening();
  HostRequests hostRequests_;
  std::vector<Connection> listening_;
};

}  // namespace racer
