// What the two native-ad views share: the layout codes, the close area, the
// icon placement, the canvas fit, picture downloads into an image, and the
// tween that brings a view in.
#pragma once
#include <cstddef>
#include <string>

#include "bridge/native_ad_data.h"
#include "engine/gameobject.h"
#include "engine/ui.h"

namespace racer {

enum class AdLayout { BigImage, TextsOnly, Video, SmallImage, ThreeImages };
// By `creativeType`; an unknown code draws texts only.
AdLayout LayoutOf(int32_t creativeType);

// The close area's size, place (y measured downward from its anchor) and
// colour from the record's config: visible green when `isTest`, else clear.
// Negative sizes become 0, and sizes and offsets are kept within `limit`
// (the view's own size), each change with an error line.
void PlaceCloseArea(RectTransform* area, Graphic* graphic, const ZantADConfig& config, Vec2 limit);

// Where an icon ad of size `size` goes inside a parent of size `parent`: both
// anchors at `anchor`, pivot in the middle, at `position` (canvas units).
struct IconPlacement {
  Vec2 anchor;
  Vec2 position;
};
IconPlacement positionAssay(const ZantIconAd& icon, Vec2 size, Vec2 parent);
void ApplyPlacement(RectTransform* rect, const IconPlacement& p);

// A landscape screen scales the ad canvas from 1024x576 by its height, a
// portrait one from 576x1024 by its width.
void FitAdCanvas(CanvasScaler* scaler);
// The canvas scaler on `go` or the nearest object above it.
CanvasScaler* ScalerAbove(GameObject* go);

// Fetches `url` through the picture service and puts the whole picture into
// `image` when it arrives (unless `owner` or the image is gone by then).
// `verbose` logs each stage; errors are logged either way.
void DonwoladPic(Component* owner, const std::string& url, const Ref<Image>& image, bool verbose);

// Brings a view in on real time (so it also shows while the game is paused).
void ShowTween(GameObject* root);

void SetActive(const Ref<GameObject>& go, bool active);
void SetText(const Ref<Text>& text, const std::string& value);
// A text of the record, cut to kMaxAdTextBytes (whole characters) with an
// error line naming `field` when it is longer: no ad line needs more, and
// a megabyte of title would cost every frame that lays it out.
inline constexpr size_t kMaxAdTextBytes = 1000;
void SetAdText(const Ref<Text>& text, const std::string& value, const char* field);
void ClearPicture(const Ref<Image>& image);

// The first part of a long text, for log lines.
std::string LogPreview(const std::string& text);

}  // namespace racer
