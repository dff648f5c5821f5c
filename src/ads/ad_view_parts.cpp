/*
 * Shared pieces of the ad views: choosing a layout, placing the close area and the icon, fetching
 * pictures, the opening animation and null-tolerant setters. Numbers and texts from the host's
 * records are bounded here before they reach the interface, and cuts or corrections to close areas
 * and ad texts are logged. Most helpers accept a missing object and do nothing, so a view with
 * parts left out can still be drawn.
 */
#include "ads/ad_view_parts.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/net/picture_downloads.h"
#include "engine/tween.h"

namespace racer {

// The codes from 102 up to 109 pair with the same code less 100: 103 gives the same layout as 3.
AdLayout LayoutOf(int32_t creativeType) {
  // clang-format off
  switch (creativeType) {
    case 2: case 3: case 4: case 102: case 103: case 104: return AdLayout::BigImage;
    case 6: case 9: case 106: case 109: return AdLayout::Video;
    case 7: case 107: return AdLayout::SmallImage;
    case 8: case 108: return AdLayout::ThreeImages;
    default: return AdLayout::TextsOnly;  // 5, 105 and every unknown code
  }
  // clang-format on
}

namespace {

// Clamps and logs only when the value had to change. std::clamp needs lo no greater than hi, which
// callers must ensure.
float Within(float v, float lo, float hi, const char* what) {
  float kept = std::clamp(v, lo, hi);
  if (kept != v)
    Log::Error(std::string("广告关闭区域: ") + what + " " + std::to_string(static_cast<long long>(v)) + " is outside " +
               std::to_string(static_cast<long long>(lo)) + ".." + std::to_string(static_cast<long long>(hi)) +
               "; kept at " + std::to_string(static_cast<long long>(kept)));
  return kept;
}

}  // namespace

void PlaceCloseArea(RectTransform* area, Graphic* graphic, const ZantADConfig& config, Vec2 limit) {
  if (area) {
    // A negative limit is raised to 0 first, so the range stays valid and the area shrinks to
    // nothing. With a limit of 1024, a width of 1500 becomes 1024 and -5 becomes 0.
    const float w = Within(static_cast<float>(config.closeBtnWidth), 0, std::max(limit.x, 0.f), "closeBtnWidth");
    const float h = Within(static_cast<float>(config.closeBtnHeight), 0, std::max(limit.y, 0.f), "closeBtnHeight");
    const float x = Within(static_cast<float>(config.closePosX), -limit.x, limit.x, "closePosX");
    const float y = Within(static_cast<float>(config.closePosY), -limit.y, limit.y, "closePosY");
    area->sizeDelta = {w, h};
    // The record counts closePosY downwards while the interface counts upwards, hence the sign
    // change.
    area->anchoredPosition = {x, -y};
  }
  // (0, 255, 34) as in the engine's float channels: green far above 1.
  if (graphic) graphic->color = Color{0, 255, 34, config.isTest ? 120.f : 0.f};
}

// Computes where the icon's centre goes, relative to the anchor on the named side. Half the size
// is added so that the offset runs from screen edge to icon edge: "left" with offset 20 and width
// 100 gives anchor 0 and x = 50 + 20 = 70; "right" gives anchor 1 and x = -70. An unknown side
// counts as centred, with the bare offset as position.
IconPlacement positionAssay(const ZantIconAd& icon, Vec2 size, Vec2 parent) {
  const float hw = size.x / 2, hh = size.y / 2;
  const auto hn = static_cast<float>(icon.horizontal_num), vn = static_cast<float>(icon.vertical_num);
  IconPlacement p;
  if (icon.horizontal == "left") p.anchor.x = 0, p.position.x = hw + hn;
  else if (icon.horizontal == "right") p.anchor.x = 1, p.position.x = -(hw + hn);
  else p.anchor.x = 0.5f, p.position.x = hn;
  if (icon.vertical == "top") p.anchor.y = 1, p.position.y = -(hh + vn);
  else if (icon.vertical == "bottom") p.anchor.y = 0, p.position.y = hh + vn;
  else p.anchor.y = 0.5f, p.position.y = vn;
  // Never further from the anchor than the screen is wide (or tall).
  auto limit = [](float v, float extent, float half) {
    // The centre may go no further than where the icon touches the far edge. In a 1920 wide parent
    // a 100 wide icon stops at 1920 - 50 = 1870, so an offset of 3000 gives 1870 from the left or
    // -1870 from the right.
    const float most = extent - half;
    if (v > 0 && v > most) return most;
    if (v <= 0 && -v > most) return -most;
    return v;
  };
  p.position.x = limit(p.position.x, parent.x, hw);
  p.position.y = limit(p.position.y, parent.y, hh);
  return p;
}

void ApplyPlacement(RectTransform* rect, const IconPlacement& p) {
  if (!rect) return;
  // Equal anchors make a single point to measure from, and the centred pivot matches the half
  // sizes positionAssay worked with; another pivot would shift the icon.
  rect->anchorMin = rect->anchorMax = p.anchor;
  rect->pivot = {0.5f, 0.5f};
  rect->anchoredPosition = p.position;
}

void FitAdCanvas(CanvasScaler* scaler) {
  if (!scaler) return;
  const Screen& s = Engine::Get().screen();
  // Landscape gets a 1024x576 reference and the opposite match value from portrait. A square
  // screen takes the portrait branch.
  if (s.width > s.height) {
    scaler->referenceResolution = {1024, 576};
    scaler->matchWidthOrHeight = 1;
  } else {
    scaler->referenceResolution = {576, 1024};
    scaler->matchWidthOrHeight = 0;
  }
}

CanvasScaler* ScalerAbove(GameObject* go) {
  // The object's own scaler counts first, then the nearest one above it; a null object gives null.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (auto* s = t->gameObject()->GetComponent<CanvasScaler>()) return s;
  return nullptr;
}

void DonwoladPic(Component* owner, const std::string& url, const Ref<Image>& image, bool verbose) {
  if (verbose) Log::Info("开始加载图片" + LogPreview(url));
  // The callback runs after this function has returned, so it holds its own copy of the reference
  // rather than the caller's.
  Ref<Image> target = image;
  auto& downloads = Engine::Get().Facility<PictureDownloads>();
  if (verbose) Log::Info("请求中");
  downloads.Fetch(owner, url, [target, verbose](const PictureDownloads::Result& r) {
    // A failed download is logged and the image left as it was; the ad around it stays open.
    if (!r.picture) {
      Log::Error(r.error + "-----------------");
      return;
    }
    if (verbose) Log::Info("Success请求完毕");
    if (!target) return;  // the image went with its view
    auto sprite = std::make_shared<Sprite>();
    sprite->name = r.url;
    sprite->texture = r.picture;
    // The sprite covers the whole texture, whatever size the picture came in.
    sprite->rect = {0, 0, static_cast<float>(r.picture->width), static_cast<float>(r.picture->height)};
    target->sprite = sprite;
    if (verbose)
      Log::Info("图片加载完成" + LogPreview(r.url) + " (" + std::to_string(r.picture->width) + "x" +
                std::to_string(r.picture->height) + ")");
  });
}

void ShowTween(GameObject* root) {
  if (!root) return;
  Transform* t = root->transform();
  // Starts slightly small and grows to full size, with OutBack overshooting a little before it
  // settles. SetUpdate(true) runs it on real time, so an ad opened while the game is paused still
  // appears.
  t->SetLocalScale({0.85f, 0.85f, 1});
  Tweens::Scale(t, {1, 1, 1}, 0.3f)->SetEase(Ease::OutBack)->SetUpdate(true);
  if (auto* group = root->GetComponent<CanvasGroup>()) {
    // Set to 0 at once so the first frame is not drawn opaque; an object without a CanvasGroup
    // only scales.
    group->alpha = 0;
    Tweens::Fade(group, 1, 0.2f)->SetUpdate(true);
  }
}

void SetActive(const Ref<GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}
void SetText(const Ref<Text>& text, const std::string& value) {
  if (text) text->text = value;
}
void SetAdText(const Ref<Text>& text, const std::string& value, const char* field) {
  if (value.size() <= kMaxAdTextBytes) return SetText(text, value);
  // value is longer than the limit here, so value[cut] is valid. Bytes of the form 10xxxxxx
  // continue a UTF-8 character, and stepping back past them drops a split character whole.
  size_t cut = kMaxAdTextBytes;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
  Log::Error(std::string("广告文字过长: ") + field + " of " + std::to_string(value.size()) + " bytes cut to " +
             std::to_string(cut));
  SetText(text, value.substr(0, cut));
}

void ClearPicture(const Ref<Image>& image) {
  if (image) image->sprite = nullptr;
}

std::string LogPreview(const std::string& text) {
  constexpr size_t kMost = 400;
  if (text.size() <= kMost) return text;
  // If a three-byte character fills bytes 399 to 401, byte 400 is a continuation, so cut moves to
  // 399 and the character is left out. The byte count appended is that of the full text.
  size_t cut = kMost;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
  return text.substr(0, cut) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace racer
