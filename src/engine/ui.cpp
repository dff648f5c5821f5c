/*
 * Turns the frame's pointer and key input into hover, press, drag, click, scroll and text edits on
 * a tree of UI objects, and lays that tree out. Root canvases are fitted to the screen; DrawOrder
 * flattens them back to front, and the raycasts take the last hit in that list. EventSystem walks
 * up from the hit to find who handles an event and keeps the hover, press and focus state between
 * calls. Controls change their own values in those handlers, while Update and LateUpdate carry the
 * values into tints, anchors and sizes. Gui is separate: it tests rectangles directly and records
 * items for one frame.
 */
#include "ui.h"

#include <algorithm>
#include <cmath>

#include "engine.h"
#include "log.h"

namespace racer {

// The numbers pair each name with its enumerator's value in ui.h, so reordering an enum there
// means changing its pairs here.
RACER_ENUM(RenderMode, {{0, "ScreenSpaceOverlay"}, {1, "ScreenSpaceCamera"}, {2, "WorldSpace"}})
RACER_ENUM(ImageType, {{0, "Simple"}, {1, "Sliced"}, {2, "Filled"}})
RACER_ENUM(FillMethod, {{0, "Horizontal"}, {1, "Vertical"}, {2, "Radial360"}})
RACER_ENUM(SliderDirection, {{0, "LeftToRight"}, {1, "RightToLeft"}, {2, "BottomToTop"}, {3, "TopToBottom"}})

RACER_REGISTER(Canvas, c.Field("renderMode", &Canvas::renderMode); c.Field("sortingOrder", &Canvas::sortingOrder))
RACER_REGISTER(CanvasScaler, c.Field("referenceResolution", &CanvasScaler::referenceResolution);
               c.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
               c.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight))
RACER_REGISTER(CanvasGroup, c.Field("alpha", &CanvasGroup::alpha); c.Field("interactable", &CanvasGroup::interactable);
               c.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
               c.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups))
RACER_REGISTER(Graphic, c.Field("color", &Graphic::color); c.Field("raycastTarget", &Graphic::raycastTarget))
RACER_REGISTER(Image, c.Field("sprite", &Image::sprite); c.Field("type", &Image::type);
               c.Field("fillMethod", &Image::fillMethod); c.Field("fillOrigin", &Image::fillOrigin);
               c.Field("fillAmount", &Image::fillAmount); c.Field("preserveAspect", &Image::preserveAspect))
RACER_REGISTER(RawImage)
RACER_REGISTER(Text, c.Field("text", &Text::text); c.Field("fontSize", &Text::fontSize);
               c.Field("alignment", &Text::alignment); c.Field("wrap", &Text::wrap); c.Field("bold", &Text::bold);
               c.Field("bestFit", &Text::bestFit); c.Field("lineSpacing", &Text::lineSpacing);
               c.Field("outlineColor", &Text::outlineColor))
RACER_REGISTER(Selectable, c.Field("interactable", &Selectable::interactable);
               c.Field("targetGraphic", &Selectable::targetGraphic);
               c.Field("normalColor", &Selectable::normalColor);
               c.Field("highlightedColor", &Selectable::highlightedColor);
               c.Field("pressedColor", &Selectable::pressedColor);
               c.Field("disabledColor", &Selectable::disabledColor))
RACER_REGISTER(Button)
RACER_REGISTER(Toggle, c.Field("isOn", &Toggle::isOn); c.Field("graphic", &Toggle::graphic))
RACER_REGISTER(Slider, c.Field("minValue", &Slider::minValue); c.Field("maxValue", &Slider::maxValue);
               c.Field("wholeNumbers", &Slider::wholeNumbers); c.Field("direction", &Slider::direction);
               c.Field("fillRect", &Slider::fillRect); c.Field("handleRect", &Slider::handleRect);
               c.Field("value", &Slider::value_))
RACER_REGISTER(InputField, c.Field("textComponent", &InputField::textComponent);
               c.Field("placeholder", &InputField::placeholder);
               c.Field("characterLimit", &InputField::characterLimit); c.Field("text", &InputField::text_))
RACER_REGISTER(ScrollRect, c.Field("content", &ScrollRect::content); c.Field("viewport", &ScrollRect::viewport);
               c.Field("horizontal", &ScrollRect::horizontal); c.Field("vertical", &ScrollRect::vertical);
               c.Field("scrollSensitivity", &ScrollRect::scrollSensitivity))
RACER_REGISTER(RectMask)
RACER_REGISTER(LayoutGroup, c.Field("columns", &LayoutGroup::columns); c.Field("cellSize", &LayoutGroup::cellSize);
               c.Field("spacing", &LayoutGroup::spacing); c.Field("padding", &LayoutGroup::padding);
               c.Field("fitContent", &LayoutGroup::fitContent))

// ---- canvas -----------------------------------------------------------------------

Canvas::Canvas() {
  // Without a running engine events_ stays null, and the destructor then has nothing to undo.
  if (!Engine::Exists()) return;
  events_ = &Engine::Get().events();
  events_->AddCanvas(this);
}

Canvas::~Canvas() {
  // The event system holds plain pointers, so a canvas must leave the list before its memory goes.
  // The event system itself has to outlive the canvases that joined it.
  if (events_) events_->RemoveCanvas(this);
}

// Looks at strict ancestors only. A disabled canvas above still counts, since its enabled flag
// isn't read.
bool Canvas::isRoot() const {
  for (Transform* p = transform()->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

// Fits a root screen canvas to the current screen each frame; nested and world-space canvases keep
// their own transform. On a 1280x720 screen with a 1920x1080 reference the scale is 2/3, so the
// canvas is 1920x1080 units, centred at (640, 360).
void Canvas::LateUpdate() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt || !isRoot() || renderMode == RenderMode::WorldSpace) return;
  const Screen& s = gameObject()->engine().screen();
  auto* scaler = GetComponent<CanvasScaler>();
  scaleFactor = scaler ? scaler->ScaleFor(s.width, s.height) : 1.0f;
  rt->drivenBySize = true;
  rt->pivot = {0.5f, 0.5f};
  // The size is divided by the same factor the scale multiplies by, so the canvas covers exactly
  // the screen in pixels.
  rt->drivenSize = {s.width / scaleFactor, s.height / scaleFactor};
  rt->SetLocalPosition({s.width / 2.0f, s.height / 2.0f, 0});
  rt->SetLocalScale({scaleFactor, scaleFactor, 1});
}

float CanvasScaler::ScaleFor(int width, int height) const {
  // Keeps zero and negative sizes away from the divisions and logarithms below; the canvas is then
  // unscaled.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return 1;
  const float rw = width / referenceResolution.x, rh = height / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending logarithms makes opposite ratios cancel. With rw = 2, rh = 0.5 and a match of 0.5,
  // the logs 1 and -1 blend to 0 and the scale is 1, where a plain average would give 1.25.
  float lw = std::log2(rw), lh = std::log2(rh);
  return std::pow(2.0f, lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

namespace {
// Calls f on each enabled group from the object up to its root, nearest first, until f returns
// false. A group with ignoreParentGroups is still applied itself before the walk ends; a disabled
// group is skipped together with that flag.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
  for (const Transform* t = go->transform(); t; t = t->parent()) {
    for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!f(*g)) return;
      if (g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

// Multiplies the opacities on the way up: a group of 0.5 inside another of 0.5 gives 0.25. With no
// groups the result is 1.
float EffectiveAlpha(const GameObject* go) {
  float a = 1;
  ForGroups(go, [&](const CanvasGroup& g) { a *= g.alpha; return true; });
  return a;
}

bool GroupsInteractable(const GameObject* go) {
  bool ok = true;
  // Returning ok ends the walk at the first group that says no, as nothing further up could change
  // the answer.
  ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; return ok; });
  return ok;
}

bool GroupsBlockRaycasts(const GameObject* go) {
  bool ok = true;
  ForGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; return ok; });
  return ok;
}

// ---- graphics -------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Transforms the local rectangle's corners one by one, so rotation and scale from every ancestor
// are included. The order runs clockwise from the bottom left in an unrotated element.
void Graphic::WorldCorners(Vec3 out[4]) const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  Mat4 m = transform()->LocalToWorld();
  out[0] = m.MultiplyPoint({r.x, r.y, 0});
  out[1] = m.MultiplyPoint({r.x, r.y + r.height, 0});
  out[2] = m.MultiplyPoint({r.x + r.width, r.y + r.height, 0});
  out[3] = m.MultiplyPoint({r.x + r.width, r.y, 0});
}

namespace {
bool RectContains(const Transform* t, Vec2 screen) {
  auto* rt = dynamic_cast<const RectTransform*>(t);
  if (!rt) return false;
  // Solve in the element's own plane, so that a zero depth scale (which
  // leaves the full matrix without an inverse) still takes the pointer.
  Mat4 m = t->LocalToWorld();
  // Only the x and y terms are needed, because points of the element have a local z of 0. For a
  // scale of 2 and an offset of (100, 50), the screen point (120, 60) leaves (20, 10), the
  // determinant is 4, and the local point is (10, 5).
  float a = m.at(0, 0), b = m.at(0, 1), c = m.at(1, 0), d = m.at(1, 1);
  float det = a * d - b * c;
  // An element scaled to nothing or seen edge-on covers no area on screen, so it contains no
  // point. This also prevents a division by zero.
  if (std::fabs(det) < 1e-12f) return false;
  float x = screen.x - m.at(0, 3), y = screen.y - m.at(1, 3);
  Vec2 local{(d * x - b * y) / det, (a * y - c * x) / det};
  return rt->rect().Contains(local);
}
}  // namespace

bool Graphic::ContainsScreenPoint(Vec2 p) const { return RectContains(transform(), p); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  Vec2 n = sprite->nativeSize();
  // With both anchors at one point, no part of the parent's size is added and sizeDelta alone is
  // the size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = n;
}

// ---- controls -------------------------------------------------------------------

bool Selectable::IsInteractable() const { return interactable && GroupsInteractable(gameObject()); }

// A target that is already set is kept; otherwise the object's own Graphic takes the tint.
void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats hovered. The
// tint is rewritten every update, so a value set on it elsewhere lasts only until then; the
// graphic's color is left alone.
void Selectable::Update() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  if (!IsInteractable()) g->tint = disabledColor;
  else if (pressed_) g->tint = pressedColor;
  else if (hovered_) g->tint = highlightedColor;
  else g->tint = normalColor;
}

// The checks sit here so that calls from code obey the same rule as clicks.
void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// The new state is stored before the signal, so listeners that read isOn see it. The early return
// also stops two toggles that set each other from looping.
void Toggle::SetIsOn(bool v) {
  if (isOn == v) return;
  isOn = v;
  onValueChanged.Invoke(v);
}
void Toggle::SetIsOnWithoutNotify(bool v) { isOn = v; }
// Shows or hides the check mark from isOn itself, so silent changes and direct writes appear at
// the next update too.
void Toggle::Update() {
  Selectable::Update();
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}
void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

float Slider::Clamp(float v) const {
  // std::clamp needs its lower bound first, and minValue may be the larger of the two.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  // Compares after clamping, so dragging on past the end of the range sends no more notifications.
  float c = Clamp(v);
  if (c == value_) return;
  value_ = c;
  onValueChanged.Invoke(c);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

// An empty range gives 0 instead of a division by zero. A range running downwards works as well:
// from 10 to 0, a value of 7.5 gives (7.5 - 10) / (0 - 10) = 0.25.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::DragTo(Vec2 screen) {
  if (!IsInteractable()) return;
  // The fill is anchored inside its parent, so the parent's rectangle is the track the pointer is
  // measured against. Without a fill the slider's own rectangle serves.
  Transform* area = fillRect ? fillRect->parent() : transform();
  auto* rt = dynamic_cast<RectTransform*>(area);
  if (!rt) return;
  Vec3 local = area->InverseTransformPoint({screen.x, screen.y, 0});
  Rect r = rt->rect();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  // Measures from the left or bottom edge as a fraction of the track. With r.x = -100, a width of
  // 200 and local.x = 50, n is 0.75; RightToLeft then turns it into 0.25. A track without size
  // counts as 0.
  float n = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
  SetNormalizedValue(Clamp01(n));
}

// Moves the value at once on a press; the base call keeps the pressed tint working.
void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  DragTo(e.position);
}

// Places fill and handle by anchors, as fractions of their parents, so they follow any resize. It
// reads value_ each frame, which also covers changes made without notifying. At n = 0.25 the fill
// spans 0 to 0.25, or 0.75 to 1 when reversed.
void Slider::LateUpdate() {
  float n = normalizedValue();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  if (RectTransform* f = fillRect.get()) {
    if (horizontal) {
      f->anchorMin = {reverse ? 1 - n : 0, 0};
      f->anchorMax = {reverse ? 1 : n, 1};
    } else {
      f->anchorMin = {0, reverse ? 1 - n : 0};
      f->anchorMax = {1, reverse ? 1 : n};
    }
  }
  if (RectTransform* h = handleRect.get()) {
    float p = reverse ? 1 - n : n;
    if (horizontal) {
      h->anchorMin = {p, 0};
      h->anchorMax = {p, 1};
    } else {
      h->anchorMin = {0, p};
      h->anchorMax = {1, p};
    }
    // Clears any offset from the anchor, so p alone decides where the handle stands.
    h->anchoredPosition = {};
  }
}

namespace {
// Counts the bytes that start a character. Continuation bytes have the form 10xxxxxx and are
// skipped, so a two-byte letter counts once.
size_t Utf8Count(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

void InputField::SetText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  // The shown text is updated before listeners run, so they find the field and its label in
  // agreement. The character limit is applied in TypeText, not here.
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = t;
  Refresh();
}

// Must run after every change of text_: it copies the text to the label and shows the placeholder
// only while the text is empty.
void InputField::Refresh() {
  if (Text* tc = textComponent.get()) tc->text = text_;
  if (Text* ph = placeholder.get()) ph->SetEnabled(text_.empty());
}

void InputField::Focus() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  focused_ = true;
  caretBlink = 0;
  // Handing over the focus makes the event system end editing in the field that had it, which
  // sends that field's onEndEdit.
  gameObject()->engine().events().SetFocus(this);
}

void InputField::Unfocus() {
  if (!focused_) return;
  // Cleared before the signal, so a listener that calls Unfocus again returns early and onEndEdit
  // is sent once per edit.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

// Builds the whole result first and hands it to SetText once, so a burst of typed characters gives
// at most one notification.
void InputField::TypeText(const std::string& utf8) {
  std::string next = text_;
  // Append character by character so the limit counts characters.
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length: 0xC3 shifted by 5 is 6, so two bytes; 0xE2 shifted by 4 is
    // 14, so three. A byte that fits no pattern is taken alone, which keeps the loop moving.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A character cut off at the end of the input is dropped rather than stored in part.
    if (i + len > utf8.size()) break;
    // Control characters below the space, such as a line break, are passed over; tab is the
    // exception.
    if (c >= 0x20 || c == '\t') {
      if (characterLimit > 0 && Utf8Count(next) >= static_cast<size_t>(characterLimit)) break;
      next.append(utf8, i, len);
    }
    i += len;
  }
  SetText(next);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a character of several bytes is
  // removed whole.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  SetText(text_.substr(0, i));
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  Engine& e = gameObject()->engine();
  caretBlink += e.time().unscaledDeltaTime;
  const Input& in = e.input();
  // Typed text goes in before the keys are tested, so characters arriving in the same frame as
  // Return are part of what onEndEdit reports.
  if (!in.textThisFrame().empty()) TypeText(in.textThisFrame());
  if (in.GetKeyDown("Backspace")) Backspace();
  if (in.GetKeyDown("Return") || in.GetKeyDown("Escape")) Unfocus();
}

// The distance the content can travel, in the content's units. It is never negative, which
// ScrollBy relies on for its clamp; 0 means that everything fits.
float ScrollRect::ScrollableHeight() const {
  RectTransform* c = content.get();
  auto* v = viewport ? viewport.get() : dynamic_cast<RectTransform*>(transform());
  if (!c || !v) return 0;
  return std::max(0.0f, c->rect().height - v->rect().height);
}

float ScrollRect::verticalNormalizedPosition() const {
  RectTransform* c = content.get();
  float h = ScrollableHeight();
  if (!c || h <= 0) return 1;
  // An offset of 0 is the top. Content 1000 high in a viewport of 400 can travel 600, so an offset
  // of 150 gives 0.75.
  return Clamp01(1 - c->anchoredPosition.y / h);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  RectTransform* c = content.get();
  if (!c) return;
  float before = c->anchoredPosition.y;
  // The inverse of verticalNormalizedPosition: 0.75 with 600 to travel gives an offset of 150.
  c->anchoredPosition.y = (1 - Clamp01(v)) * ScrollableHeight();
  if (c->anchoredPosition.y != before) onValueChanged.Invoke({0, verticalNormalizedPosition()});
}

void ScrollRect::ScrollBy(float d) {
  RectTransform* c = content.get();
  if (!c || !vertical) return;
  float before = c->anchoredPosition.y;
  // Stops at both ends; at an end the offset stays the same and no signal is sent.
  c->anchoredPosition.y = std::clamp(before + d, 0.0f, ScrollableHeight());
  if (c->anchoredPosition.y != before) onValueChanged.Invoke({0, verticalNormalizedPosition()});
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  // The drag comes in screen pixels and the offset is in local units. Dividing by the scale keeps
  // the content under the pointer: 30 pixels at a scale of 2 move it by 15.
  float scale = transform()->lossyScale().y;
  ScrollBy(e.delta.y / (scale > 0 ? scale : 1));
}

void LayoutGroup::LateUpdate() {
  // Counts only the children that are placed, so inactive ones and those without a RectTransform
  // leave no gap.
  int i = 0;
  int cols = columns;
  for (Transform* t : transform()->children()) {
    if (!t->gameObject()->activeSelf()) continue;
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (!rt) continue;
    // With 3 columns, child 4 (counted from 0) lands in column 1, row 1. With the default cells
    // and spacing and no padding, its position is (210, -110).
    int col = cols <= 0 ? i : i % cols;
    int row = cols <= 0 ? 0 : i / cols;
    // Anchors and pivot at the top left make the position the cell's top-left corner, hence the
    // negative y for rows going down.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->sizeDelta = cellSize;
    rt->anchoredPosition = {padding + col * (cellSize.x + spacing.x), -(padding + row * (cellSize.y + spacing.y))};
    ++i;
  }
  if (fitContent) {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (self && i > 0) {
      // Rounds up so a part-filled last row counts: 5 children in 3 columns give (5 + 2) / 3 = 2
      // rows. There is one gap fewer than there are rows or cells.
      int rows = cols <= 0 ? 1 : (i + cols - 1) / cols;
      int used = cols <= 0 ? i : std::min(i, cols);
      float h = 2 * padding + rows * cellSize.y + (rows - 1) * spacing.y;
      float w = 2 * padding + used * cellSize.x + (used - 1) * spacing.x;
      // The size is written only on an axis whose anchors coincide; on a stretched axis sizeDelta
      // would add to the parent's share. Width is fitted for the single row alone.
      if (self->anchorMin.y == self->anchorMax.y) self->sizeDelta.y = h;
      if (cols <= 0 && self->anchorMin.x == self->anchorMax.x) self->sizeDelta.x = w;
    }
  }
}

// ---- event system -------------------------------------------------------------------

namespace {
// Where an object stands in the hierarchy's walk (RootObjects order, depth
// first): its root's place, then its place among its siblings at each level
// down. Walk order is the order of these paths.
std::vector<size_t> HierarchyPath(const Engine& engine, const GameObject* g) {
  // Places are collected from the object up to its root and reversed at the end. The third child
  // of the second root gives {1, 2}; comparing two such vectors puts a parent before its children.
  std::vector<size_t> path;
  const Transform* t = g->transform();
  for (; t->parent(); t = t->parent()) {
    const auto& siblings = t->parent()->children();
    path.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
  }
  const auto& roots = engine.roots();
  const size_t root = static_cast<size_t>(std::find(roots.begin(), roots.end(), t) - roots.begin());
  // The persistent scene's roots come after the others.
  path.push_back(root + (t->gameObject()->sceneHandle() == Engine::kPersistentScene ? roots.size() : 0));
  std::reverse(path.begin(), path.end());
  return path;
}

bool Drawn(const Canvas* c) {
  const GameObject* g = c->gameObject();
  // Only the first canvas on an object passes, so an object with two isn't drawn twice. Nested
  // canvases are refused here because DrawOrder reaches them through their root.
  if (!g || !c->enabled() || !g->activeInHierarchy() || g->GetComponent<Canvas>() != c || !c->isRoot()) return false;
  for (const Transform* t = g->transform(); t; t = t->parent())
    if (t->gameObject()->destroying()) return false;
  return true;
}
}  // namespace

// Sorts the root canvases, then lists each tree parent first, so a later entry lies over an
// earlier one. Nested canvases stay in their place in the tree; their sortingOrder plays no part.
std::vector<GameObject*> EventSystem::DrawOrder() const {
  struct Root {
    int order;
    std::vector<size_t> path;
    GameObject* go;
  };
  std::vector<Root> canvases;
  for (Canvas* c : canvases_)
    if (Drawn(c)) canvases.push_back({c->sortingOrder, HierarchyPath(engine_, c->gameObject()), c->gameObject()});
  // By sorting order; among equals, as the hierarchy has them.
  std::sort(canvases.begin(), canvases.end(),
            [](const Root& a, const Root& b) { return a.order != b.order ? a.order < b.order : a.path < b.path; });
  std::vector<GameObject*> out;
  std::function<void(GameObject*)> visit = [&](GameObject* g) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!g->activeSelf() || g->destroying()) return;
    out.push_back(g);
    for (Transform* t : g->transform()->children()) visit(t->gameObject());
  };
  for (const Root& r : canvases) visit(r.go);
  return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 p) const {
  std::vector<Graphic*> hits;
  for (GameObject* g : DrawOrder()) {
    auto* gr = g->GetComponent<Graphic>();
    if (!gr || !gr->enabled() || !gr->raycastTarget) continue;
    if (!GroupsBlockRaycasts(g) || !gr->ContainsScreenPoint(p)) continue;
    bool clipped = false;
    // Starts at the parent, so a mask doesn't clip its own object. The point must lie inside every
    // enabled mask above the graphic.
    for (Transform* t = g->transform()->parent(); t && !clipped; t = t->parent())
      if (auto* m = t->gameObject()->GetComponent<RectMask>(); m && m->enabled() && !RectContains(t, p)) clipped = true;
    if (!clipped) hits.push_back(gr);
  }
  return hits;
}

GameObject* EventSystem::Raycast(Vec2 p) const {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.back()->gameObject();
}

bool EventSystem::IsPointerOverGameObject() const { return Raycast(engine_.input().mousePosition()) != nullptr; }

// Returns the object rather than the component, since several handlers on it may take the event.
// Disabled handlers are passed over and the search goes on upwards.
GameObject* FindHandler(GameObject* go, int mask) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->IsActiveAndEnabled() && (h->HandledEvents() & mask))
        return t->gameObject();
  return nullptr;
}

namespace {
// Every handler on `go` that takes `mask` gets the event.
template <class F>
void Execute(GameObject* go, int mask, F&& f) {
  if (!go) return;
  // A handler may add, remove or destroy components, so the loop runs over a copy. The shared Life
  // records can still be read after a component is gone, and are checked before its pointer is
  // used.
  std::vector<Component*> list;
  for (auto& c : go->components()) list.push_back(c.get());
  std::vector<std::shared_ptr<Life>> lives;
  for (Component* c : list) lives.push_back(c->life());
  for (size_t i = 0; i < list.size(); ++i) {
    if (!lives[i]->alive || !list[i]->IsActiveAndEnabled()) continue;
    auto* h = dynamic_cast<PointerHandler*>(list[i]);
    if (h && (h->HandledEvents() & mask)) Guarded(list[i]->GetClass().name + " pointer", [&] { f(*h); });
  }
}

// Lists the object and its ancestors, innermost first; null gives an empty list.
std::vector<GameObject*> Chain(GameObject* go) {
  std::vector<GameObject*> out;
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) out.push_back(t->gameObject());
  return out;
}
}  // namespace

void EventSystem::SetFocus(InputField* f) {
  InputField* old = focus_.get();
  // The new focus is stored before the old field is told, so an onEndEdit listener sees the new
  // field, and any focus it sets itself isn't overwritten afterwards.
  focus_ = f;
  if (old && old != f) old->Unfocus();
}

void EventSystem::Move(Vec2 p) {
  PointerEvent e;
  e.position = p;
  e.delta = p - lastPos_;
  e.pressPosition = pressPos_;
  lastPos_ = p;
  GameObject* hit = Raycast(p);
  if (hit != hover_.get()) {
    // Ancestors in both chains hear nothing. Going from one button to another in the same panel,
    // the first button exits and the second enters while the panel stays hovered. Exits run from
    // the inside out, enters from the outside in.
    auto oldChain = Chain(hover_.get()), newChain = Chain(hit);
    for (GameObject* g : oldChain)
      if (std::find(newChain.begin(), newChain.end(), g) == newChain.end())
        Execute(g, PointerHandler::kExit, [&](PointerHandler& h) { h.OnPointerExit(e); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
      if (std::find(oldChain.begin(), oldChain.end(), *it) == oldChain.end())
        Execute(*it, PointerHandler::kEnter, [&](PointerHandler& h) { h.OnPointerEnter(e); });
    hover_ = hit;
  }
  if (down_ && dragHandler_ && e.delta.Length() > 0)
    Execute(dragHandler_.get(), PointerHandler::kDrag, [&](PointerHandler& h) { h.OnDrag(e); });
}

void EventSystem::Down(Vec2 p) {
  // Comes before down_ is set, so hover is up to date at the press point and the jump to it
  // doesn't count as a drag.
  Move(p);
  down_ = true;
  pressPos_ = p;
  // Tested again, because enter and exit handlers run by Move may have changed what lies under the
  // pointer.
  GameObject* hit = Raycast(p);
  pressTarget_ = hit;
  PointerEvent e;
  e.position = p;
  e.pressPosition = p;
  e.pressTarget = hit;
  clickHandler_ = FindHandler(hit, PointerHandler::kClick);
  dragHandler_ = FindHandler(hit, PointerHandler::kDrag);
  InputField* input = nullptr;
  // Searches upwards so that a press on a field's child, such as its label, keeps the focus. A
  // press anywhere else ends the editing.
  for (Transform* t = hit ? hit->transform() : nullptr; t && !input; t = t->parent())
    input = t->gameObject()->GetComponent<InputField>();
  if (focus_ && focus_.get() != input) SetFocus(nullptr);
  Execute(FindHandler(hit, PointerHandler::kDown), PointerHandler::kDown, [&](PointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Up(Vec2 p) {
  // Runs while down_ is still true, so the last stretch of movement reaches the drag handler.
  Move(p);
  PointerEvent e;
  e.position = p;
  e.pressPosition = pressPos_;
  e.pressTarget = pressTarget_.get();
  down_ = false;
  // Goes to the element that was pressed, wherever the pointer is now; otherwise a control would
  // stay pressed after the pointer slid off it.
  Execute(FindHandler(pressTarget_.get(), PointerHandler::kUp), PointerHandler::kUp,
          [&](PointerHandler& h) { h.OnPointerUp(e); });
  GameObject* hit = Raycast(p);
  // Compares handlers rather than hits: pressing a button's label and releasing on its background
  // is still a click, while releasing on another button isn't.
  GameObject* clickTarget = FindHandler(hit, PointerHandler::kClick);
  if (clickHandler_ && clickTarget == clickHandler_.get())
    Execute(clickTarget, PointerHandler::kClick, [&](PointerHandler& h) { h.OnPointerClick(e); });
  pressTarget_ = nullptr;
  clickHandler_ = nullptr;
  dragHandler_ = nullptr;
}

void EventSystem::Scroll(float amount) {
  Vec2 p = engine_.input().mousePosition();
  GameObject* target = FindHandler(Raycast(p), PointerHandler::kScroll);
  PointerEvent e;
  e.position = p;
  Execute(target, PointerHandler::kScroll, [&](PointerHandler& h) { h.OnScroll(e, amount); });
}

void EventSystem::Process() {
  // Replays the events in order, so a down and an up within one frame still make a full click.
  for (const auto& ev : engine_.input().pointerEvents()) {
    switch (ev.kind) {
      case Input::PointerAction::Down: Down(ev.pos); break;
      case Input::PointerAction::Move: Move(ev.pos); break;
      case Input::PointerAction::Up: Up(ev.pos); break;
    }
  }
  float wheel = engine_.input().GetAxis("Mouse ScrollWheel");
  if (wheel != 0) Scroll(wheel);
}

// ---- immediate mode -------------------------------------------------------------------

void Gui::BeginFrame(Vec2 pointerTopLeft, bool pointerDown, bool clicked) {
  // Must run before the frame's Button and Label calls, which append to this list and test against
  // the pointer stored here.
  items_.clear();
  pointer_ = pointerTopLeft;
  down_ = pointerDown;
  clicked_ = clicked;
}

// Answers at once from the state given to BeginFrame and records the item for drawing later.
bool Gui::Button(Rect r, const std::string& label) {
  bool hot = r.Contains(pointer_);
  items_.push_back({r, label, true, hot, nullptr});
  return hot && clicked_;
}

bool Gui::Button(Rect r, TexturePtr image, const std::string& label) {
  bool hot = r.Contains(pointer_);
  // The braces evaluate left to right, so image is tested for the label before it is moved from.
  items_.push_back({r, image ? "" : label, true, hot, std::move(image)});
  return hot && clicked_;
}

void Gui::Label(Rect r, const std::string& label) { items_.push_back({r, label, false, false, nullptr}); }

}  // namespace racer
