// The user-interface model: canvas, opacity groups, images, text, buttons,
// sliders, text input, scroll areas, and the event system that routes the
// pointer to the topmost element that takes it.
//
// Coordinates: the root canvas is scaled so that world positions of UI
// elements are screen pixels, origin bottom left.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gameobject.h"
#include "resources.h"
#include "signal.h"

namespace racer {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class EventSystem;

class Canvas : public Component {
  RACER_CLASS(Canvas, Component)
  Canvas();
  ~Canvas() override;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  bool isRoot() const;
  float scaleFactor = 1;  // set by the scaler
  void LateUpdate() override;
  void Awake() override { LateUpdate(); }

 private:
  EventSystem* events_ = nullptr;  // the running engine's, which keeps every canvas
};

// Scales the root canvas so that a reference resolution fits any screen.
// How the reference resolution is matched to the screen: blend the width
// and height ratios (matchWidthOrHeight), or Expand: the smaller ratio, so
// the whole reference rectangle fits on any screen shape (the canvas grows
// the other way); Shrink: the larger ratio, the canvas never exceeds it.
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
RACER_ENUM(ScreenMatchMode, {{0, "MatchWidthOrHeight"}, {1, "Expand"}, {2, "Shrink"}})

class CanvasScaler : public Component {
  RACER_CLASS(CanvasScaler, Component)
  Vec2 referenceResolution{1920, 1080};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  // 0 width, 1 height, log-blend between
  float ScaleFor(int width, int height) const;
};

class CanvasGroup : public Component {
  RACER_CLASS(CanvasGroup, Component)
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Effective opacity and interactivity of an element from its opacity groups.
float EffectiveAlpha(const GameObject* go);
bool GroupsInteractable(const GameObject* go);
bool GroupsBlockRaycasts(const GameObject* go);

class Graphic : public Component {
  RACER_CLASS(Graphic, Component)
  Color color = Color::White();
  bool raycastTarget = true;
  // Tint set by a Button's colour transition; multiplies color when drawn.
  Color tint = Color::White();
  RectTransform* rectTransform() const;
  // The element's corners in screen pixels (bl, tl, tr, br).
  void WorldCorners(Vec3 out[4]) const;
  bool ContainsScreenPoint(Vec2 p) const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  RACER_CLASS(Image, Graphic)
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0 left/bottom, 1 right/top
  float fillAmount = 1;
  bool preserveAspect = false;
  void SetFillAmount(float f) { fillAmount = Clamp01(f); }
  void SetNativeSize();
};

// A picture without a sprite frame: a texture or a render target.
class RawImage : public Graphic {
  RACER_CLASS(RawImage, Graphic)
  TexturePtr texture;
  Rect uvRect{0, 0, 1, 1};
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
// In the header: world-space text (text/text_mesh.h) names anchors too.
RACER_ENUM(TextAnchor, {{0, "UpperLeft"}, {1, "UpperCenter"}, {2, "UpperRight"}, {3, "MiddleLeft"},
                        {4, "MiddleCenter"}, {5, "MiddleRight"}, {6, "LowerLeft"}, {7, "LowerCenter"},
                        {8, "LowerRight"}})

class Text : public Graphic {
  RACER_CLASS(Text, Graphic)
  std::string text;
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  bool bestFit = false;      // shrink to fit the rectangle
  float lineSpacing = 1;
  Color outlineColor = Color::Clear();  // alpha 0: no outline
  Text() { raycastTarget = false; }
};

struct PointerEvent {
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  GameObject* pressTarget = nullptr;
  int pointerId = 0;
};

// Components that take pointer events derive from this as well.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnScroll(const PointerEvent&, float) {}
  // Which events this handler takes; an element is chosen for an event by
  // the first ancestor (itself included) with a handler that takes it.
  enum Mask { kDown = 1, kUp = 2, kEnter = 4, kExit = 8, kClick = 16, kDrag = 32, kScroll = 64 };
  virtual int HandledEvents() const { return kDown | kUp | kEnter | kExit | kClick; }
};


// Anything a pointer can work: interactable flag, tints, a target image.
class Selectable : public Component, public PointerHandler {
  RACER_CLASS(Selectable, Component)
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  // Tints of the target image: normal, under the pointer, pressed, disabled.
  Color normalColor = Color::White();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.6f, 0.6f, 0.6f, 0.6f);
  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void OnPointerEnter(const PointerEvent&) override { hovered_ = true; }
  void OnPointerExit(const PointerEvent&) override { hovered_ = false; }
  int HandledEvents() const override { return kDown | kUp | kEnter | kExit; }
  bool IsInteractable() const;  // own flag and every opacity group above
  void Awake() override;
  void Update() override;  // keeps the tint in step with the state
 protected:
  bool hovered_ = false, pressed_ = false;
  friend class EventSystem;
};

class Button : public Selectable {
  RACER_CLASS(Button, Selectable)
  Signal<> onClick;
  // Clicks through the event system call this; does nothing when not interactable.
  void Press();
  void OnPointerClick(const PointerEvent&) override { Press(); }
  int HandledEvents() const override { return Selectable::HandledEvents() | kClick; }
};

class Toggle : public Selectable {
  RACER_CLASS(Toggle, Selectable)
  bool isOn = true;
  Ref<Graphic> graphic;  // the check mark
  Signal<bool> onValueChanged;
  void SetIsOn(bool v);
  void SetIsOnWithoutNotify(bool v);
  void Update() override;
  void OnPointerClick(const PointerEvent&) override;
  int HandledEvents() const override { return Selectable::HandledEvents() | kClick; }
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
  RACER_CLASS(Slider, Selectable)
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Signal<float> onValueChanged;

  float value() const { return value_; }
  // Clamps (and rounds for whole numbers); notifies only when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }
  // Dragging: the pointer's screen position sets the value.
  void DragTo(Vec2 screen);
  void LateUpdate() override;  // lays out fill and handle
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override { DragTo(e.position); }
  int HandledEvents() const override { return Selectable::HandledEvents() | kDrag; }

  float value_ = 0;  // read with value(), written with SetValue()
 private:
  float Clamp(float v) const;
};

class InputField : public Selectable {
  RACER_CLASS(InputField, Selectable)
  Ref<Text> textComponent;
  Ref<Text> placeholder;
  int characterLimit = 0;  // 0: no limit, counted in characters (not bytes)
  Signal<std::string> onValueChanged;
  Signal<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);               // notifies when changed
  void SetTextWithoutNotify(const std::string& t);
  bool focused() const { return focused_; }
  void Focus();
  void Unfocus();                                     // ends editing, notifies onEndEdit
  void TypeText(const std::string& utf8);             // typed characters at the caret
  void Backspace();
  float caretBlink = 0;
  void Update() override;
  void OnPointerClick(const PointerEvent&) override { Focus(); }
  int HandledEvents() const override { return Selectable::HandledEvents() | kClick; }
  void OnDisable() override { focused_ = false; }

  std::string text_;  // read with text(), written with SetText()
 private:
  bool focused_ = false;
  void Refresh();
};

class ScrollRect : public Component, public PointerHandler {
  RACER_CLASS(ScrollRect, Component)
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this element
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 40;
  // 1 top, 0 bottom.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  void ScrollBy(float deltaUnits);  // positive moves the content up
  Signal<Vec2> onValueChanged;
  void OnDrag(const PointerEvent& e) override;
  void OnScroll(const PointerEvent&, float amount) override { ScrollBy(-amount * scrollSensitivity); }
  int HandledEvents() const override { return kDrag | kScroll; }
  float ScrollableHeight() const;
};

// Clips what its children draw to its rectangle.
class RectMask : public Component {
  RACER_CLASS(RectMask, Component)
};

// Lays children out in a row, column or grid (content of scroll lists).
class LayoutGroup : public Component {
  RACER_CLASS(LayoutGroup, Component)
  int columns = 1;          // 1: a column; 0: a single row
  Vec2 cellSize{200, 100};
  Vec2 spacing{10, 10};
  float padding = 0;
  bool fitContent = true;   // grow this rectangle to hold every child
  void LateUpdate() override;
};

// Routes pointer down, up, enter, exit, click (and drag, scroll) to the
// topmost raycast target under the pointer.
class EventSystem {
 public:
  explicit EventSystem(Engine& e) : engine_(e) {}
  // Graphics that take the pointer, topmost last.
  std::vector<Graphic*> RaycastAll(Vec2 screen) const;
  GameObject* Raycast(Vec2 screen) const;
  bool IsPointerOverGameObject() const;
  void Process();              // once a frame: reads the input model's pointer events
  void Scroll(float amount);   // the scroll wheel at the pointer
  // Taps: down and up at one point within this frame.
  GameObject* pressed() const { return pressTarget_.get(); }
  // Elements in draw order (what the renderer draws, what raycasts test).
  std::vector<GameObject*> DrawOrder() const;
  InputField* focusedInput() const { return focus_.get(); }
  void SetFocus(InputField* f);
  // Every canvas that exists, in the order they were made; DrawOrder picks
  // the root ones that are drawn, without walking the scene.
  void AddCanvas(Canvas* c) { canvases_.push_back(c); }
  void RemoveCanvas(Canvas* c) { std::erase(canvases_, c); }

 private:
  void Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p);
  Engine& engine_;
  Ref<GameObject> hover_;
  Ref<GameObject> pressTarget_;   // element pressed (the raycast hit)
  Ref<GameObject> clickHandler_;  // where a click would go
  Ref<GameObject> dragHandler_;
  Ref<InputField> focus_;
  Vec2 pressPos_, lastPos_;
  bool down_ = false;
  std::vector<Canvas*> canvases_;
};

// Finds the object in the hierarchy of `go` (itself first, then ancestors)
// with a handler for `mask`.
GameObject* FindHandler(GameObject* go, int mask);

// Immediate-mode buttons for components that draw their own in OnGUI.
class Gui {
 public:
  // Coordinates in screen pixels, origin top left as immediate-mode UIs use.
  bool Button(Rect r, const std::string& label);
  // A button showing a picture (the label when there is none).
  bool Button(Rect r, TexturePtr image, const std::string& label = "");
  void Label(Rect r, const std::string& label);
  // What OnGUI drew this frame, for the renderer.
  struct Item { Rect rect; std::string label; bool button; bool hot; TexturePtr image; };
  const std::vector<Item>& items() const { return items_; }
  void BeginFrame(Vec2 pointerTopLeft, bool pointerDown, bool clicked);

 private:
  std::vector<Item> items_;
  Vec2 pointer_;
  bool down_ = false, clicked_ = false;
};

}  // namespace racer
