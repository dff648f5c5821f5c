// The interface model: layout, controls and pointer routing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

// Fixture that gives each test a root canvas with a scaler, made after the base World is set up.
// Sizes passed to Box are canvas units, while pointer positions and world corners are screen
// pixels. Tests that depend on scaling or on the pointer run a frame first, so the new layout is
// in effect.
class UiTest : public World {
 protected:
  GameObject* canvas = nullptr;
  void SetUp() override {
    World::SetUp();
    canvas = engine().CreateObject("Canvas", true);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
  }
  // Without a parent the box hangs directly under the canvas, which is why taps address it as
  // /Canvas/<name>. The unchecked cast relies on the true argument giving the object a
  // RectTransform.
  GameObject* Box(const std::string& name, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
    GameObject* g = engine().CreateObject(name, true, parent ? parent : canvas->transform());
    auto* rt = static_cast<RectTransform*>(g->transform());
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    g->AddComponent<Image>();
    return g;
  }
};

TEST_F(UiTest, DrawOrderTakesRootCanvasesBySortingOrderThenAsTheHierarchyHasThem) {
  auto makeCanvas = [&](const std::string& name, int order, Transform* parent = nullptr) {
    GameObject* c = engine().CreateObject(name, true, parent);
    c->AddComponent<Canvas>()->sortingOrder = order;
    return c;
  };
  // Keeps only canvases without a parent, so nested ones never show up in these name lists.
  auto roots = [&] {
    std::vector<std::string> out;
    for (GameObject* g : engine().events().DrawOrder())
      if (!g->transform()->parent()) out.push_back(g->name);
    return out;
  };
  using Names = std::vector<std::string>;
  GameObject* a = makeCanvas("A", 0);  // made after the fixture's "Canvas", same order
  GameObject* top = makeCanvas("Top", 5);
  GameObject* low = makeCanvas("Low", -1);
  EXPECT_EQ(roots(), (Names{"Low", "Canvas", "A", "Top"}));
  // Among equal orders the hierarchy decides, not the order they were made in.
  a->transform()->SetAsFirstSibling();
  EXPECT_EQ(roots(), (Names{"Low", "A", "Canvas", "Top"}));
  // A persistent root comes after the scene's.
  engine().DontDestroyOnLoad(a);
  EXPECT_EQ(roots(), (Names{"Low", "Canvas", "A", "Top"}));

  // A canvas inside another is drawn with it, once, where its parent puts it.
  GameObject* inner = makeCanvas("Inner", 100, a->transform());
  auto order = engine().events().DrawOrder();
  EXPECT_EQ(std::count(order.begin(), order.end(), inner), 1);
  // A distance of 1 means right after its parent. Sorted as a root, its order of 100 would have
  // put it behind Top.
  EXPECT_EQ(std::find(order.begin(), order.end(), inner) - std::find(order.begin(), order.end(), a), 1);

  // Disabled, inactive, being destroyed or gone: not drawn.
  top->GetComponent<Canvas>()->SetEnabled(false);
  low->SetActive(false);
  EXPECT_EQ(roots(), (Names{"Canvas", "A"}));
  // Enabled again first, so that only the pending destruction can keep Top out of the list, even
  // before a frame has run.
  top->GetComponent<Canvas>()->SetEnabled(true);
  engine().Destroy(top);
  EXPECT_EQ(roots(), (Names{"Canvas", "A"}));
  RunFrames(1);
  // Only the component goes; the object A stays as Inner's parent. That is why roots() still
  // leaves Inner out and it has to be looked up in the full order.
  engine().DestroyImmediate(a->GetComponent<Canvas>());
  EXPECT_EQ(roots(), (Names{"Canvas"}));
  // The inner canvas is a root now that its parent is no canvas; it is not
  // under the top of the hierarchy, so only its subtree is drawn.
  order = engine().events().DrawOrder();
  EXPECT_NE(std::find(order.begin(), order.end(), inner), order.end());
}

TEST_F(UiTest, CanvasScalesReferenceLayoutToTheScreen) {
  RunFrames(1);
  // 1280x720 against 1920x1080: two thirds.
  EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor, 2.0f / 3.0f, 1e-4);
  GameObject* b = Box("B", {0, 0}, {300, 150});
  Vec3 c[4];
  b->GetComponent<Image>()->WorldCorners(c);
  // 300x150 units become 200x100 pixels, centred on (640, 360): the left edge is at 540 and the
  // far edge in y at 410.
  EXPECT_NEAR(c[0].x, 640 - 100, 0.01);
  EXPECT_NEAR(c[2].y, 360 + 50, 0.01);
}

TEST_F(UiTest, OffsetsInsetAStretchedFrame) {
  RunFrames(1);
  GameObject* f = Box("Frame", {0, 0}, {0, 0});
  auto* rt = static_cast<RectTransform*>(f->transform());
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  // With the anchors at both ends of the parent, the offsets are the margins: 1920 - 40 - 40 =
  // 1840 units. Equal margins keep the centre at 0, and setting the minimum must not disturb the
  // maximum set before it.
  rt->SetOffsetMax({-40, 0});
  rt->SetOffsetMin({40, 0});
  Rect r = rt->rect();
  EXPECT_NEAR(r.width, 1920 - 80, 1e-3);
  EXPECT_NEAR(rt->localPosition().x, 0, 1e-3);
  EXPECT_EQ(rt->offsetMin(), (Vec2{40, 0}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{-40, 0}));
}

TEST_F(UiTest, SliderClampsAndNotifiesOnlyOnChange) {
  GameObject* g = Box("S", {0, 0}, {400, 40});
  auto* s = g->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->SetValue(0.5f);
  s->SetValue(0.5f);
  s->SetValue(3.0f);
  s->SetValue(1.2f);  // clamps to 1 again: no change
  s->SetValueWithoutNotify(0.2f);
  // Five calls, two notifications: the repeated 0.5 and the second clamp to 1 change nothing, and
  // the silent setter stores 0.2 without telling listeners.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(s->value(), 0.2f);
}

TEST_F(UiTest, TapReachesTheTopmostButtonAndSkipsNonInteractableOnes) {
  RunFrames(1);
  GameObject* under = Box("Under", {0, 0}, {400, 400});
  auto* ub = under->AddComponent<Button>();
  // Lies wholly inside Under and comes later among the siblings, so it is on top at the shared
  // centre.
  GameObject* over = Box("Over", {0, 0}, {200, 200});
  auto* ob = over->AddComponent<Button>();
  int underClicks = 0, overClicks = 0;
  ub->onClick.AddListener([&] { ++underClicks; });
  ob->onClick.AddListener([&] { ++overClicks; });
  RunFrames(1);
  EXPECT_TRUE(Tap("/Canvas/Over"));
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  ob->interactable = false;
  auto reply = Command({{"cmd", "tap"}, {"target", "/Canvas/Over"}});
  EXPECT_EQ(reply["hit"], "/Canvas/Over");  // it still takes the pointer
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  // An opacity group that does not block raycasts lets the tap through.
  ob->interactable = true;
  over->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  RunFrames(1);
  // The path only says where to tap; the click lands on Under, which fills the same spot.
  EXPECT_TRUE(Tap("/Canvas/Over"));
  EXPECT_EQ(underClicks, 1);
}

TEST_F(UiTest, AFlatElementWithZeroDepthScaleStillTakesTheTap) {
  RunFrames(1);
  GameObject* flat = Box("Flat", {100, 50}, {200, 200});
  // A zero z scale makes the full 3D matrix impossible to invert, so hit testing must not depend
  // on that inverse. The element still covers 220x180 units.
  flat->transform()->SetLocalScale({1.1f, 0.9f, 0});
  int clicks = 0;
  flat->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  RunFrames(1);
  auto reply = Command({{"cmd", "tap"}, {"target", "/Canvas/Flat"}});
  EXPECT_EQ(reply["hit"], "/Canvas/Flat");
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DraggingOffAButtonCancelsTheClickAndOverTheUiIsKnown) {
  RunFrames(1);
  GameObject* b = Box("B", {0, 0}, {200, 200});
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  RunFrames(1);
  // The centre of the 1280x720 screen, inside B, which is about 133 pixels wide there. The frame
  // between press and release lets the press register on B before the pointer leaves it.
  engine().input().PointerDown({640, 360});
  RunFrames(1);
  EXPECT_TRUE(engine().events().IsPointerOverGameObject());
  engine().input().PointerUp({10, 10});
  RunFrames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(engine().events().IsPointerOverGameObject());
}

TEST_F(UiTest, OpacityGroupsMultiplyAndCanIgnoreParents) {
  GameObject* a = Box("A", {0, 0}, {10, 10});
  a->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* b = Box("B", {0, 0}, {10, 10}, a->transform());
  b->AddComponent<CanvasGroup>()->alpha = 0.5f;
  EXPECT_FLOAT_EQ(EffectiveAlpha(b), 0.25f);
  // Cuts off the parent's factor: 0.5 * 0.5 = 0.25 becomes B's own 0.5.
  b->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(EffectiveAlpha(b), 0.5f);
}

TEST_F(UiTest, TextInputCountsCharactersNotBytes) {
  GameObject* g = Box("In", {0, 0}, {300, 60});
  auto* in = g->AddComponent<InputField>();
  in->characterLimit = 3;
  std::vector<std::string> changes;
  in->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
  // The first character takes three bytes in UTF-8, so a byte limit of 3 would stop after it.
  // Counted in characters, only the 2 is dropped.
  in->TypeText("京A12");
  EXPECT_EQ(in->text(), "京A1");
  in->Backspace();
  EXPECT_EQ(in->text(), "京A");
  in->Backspace();
  in->Backspace();
  in->Backspace();
  EXPECT_EQ(in->text(), "");
  // One change for the whole typed string and one for each of the three deletions; the fourth
  // Backspace finds the text empty and reports nothing.
  EXPECT_EQ(changes.size(), 4u);
}

}  // namespace
}  // namespace racer
