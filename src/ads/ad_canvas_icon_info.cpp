/*
 * Turns a JSON ad record into the small ad view and sends what the player does with it back to the
 * host. showNativeAD parses the text and passes it to Draw, which first blanks the view through
 * infoNative, then fills texts, places the layouts, starts the picture downloads, shows the group
 * and reports the show. Draw also leaves behind the state the tap handlers read later: adId and
 * the two flags AdTextGroupBtn and AdCloseIconBtn. Pictures arrive after Draw has returned, so a
 * layout can be on screen before its image is filled.
 */
#include "ads/ad_canvas_icon_info.h"

#include "ads/ad_view_parts.h"
#include "bridge/client_ide.h"
#include "engine/log.h"

namespace racer {

// The quoted names are what fields and messages are looked up by, so they have to stay in step
// with whoever uses them. Draw and setIconShow are not registered as messages; they are plain C++
// calls.
RACER_REGISTER(ADCanvasIconInfo, c.Field("Icon_NativeGroup", &ADCanvasIconInfo::Icon_NativeGroup);
               c.Field("Icon_miniAD", &ADCanvasIconInfo::Icon_miniAD);
               c.Field("Icon_miniAdImage", &ADCanvasIconInfo::Icon_miniAdImage);
               c.Field("Icon_miniAdCloseBtn", &ADCanvasIconInfo::Icon_miniAdCloseBtn);
               c.Field("Icon_miniAdCloseIcon", &ADCanvasIconInfo::Icon_miniAdCloseIcon);
               c.Field("Icon_NativeAd", &ADCanvasIconInfo::Icon_NativeAd);
               c.Field("Icon_AdImageGroup", &ADCanvasIconInfo::Icon_AdImageGroup);
               c.Field("Icon_AdImage", &ADCanvasIconInfo::Icon_AdImage);
               c.Field("Icon_AdTextGroup", &ADCanvasIconInfo::Icon_AdTextGroup);
               c.Field("Icon_AdSmallGroup", &ADCanvasIconInfo::Icon_AdSmallGroup);
               c.Field("Icon_AdSmallImage", &ADCanvasIconInfo::Icon_AdSmallImage);
               c.Field("Icon_AdThreeGroup", &ADCanvasIconInfo::Icon_AdThreeGroup);
               c.Field("Icon_AdThreeImages", &ADCanvasIconInfo::Icon_AdThreeImages);
               c.Field("Icon_AdVideoGroup", &ADCanvasIconInfo::Icon_AdVideoGroup);
               c.Field("Icon_Advideo", &ADCanvasIconInfo::Icon_Advideo);
               c.Field("Icon_AdCloseBtn", &ADCanvasIconInfo::Icon_AdCloseBtn);
               c.Field("Icon_AdCloseIcon", &ADCanvasIconInfo::Icon_AdCloseIcon);
               c.Field("Icon_AdSourceText", &ADCanvasIconInfo::Icon_AdSourceText);
               c.Field("Icon_AdTitle", &ADCanvasIconInfo::Icon_AdTitle);
               c.Field("AdTextGroupBtn", &ADCanvasIconInfo::AdTextGroupBtn);
               c.Field("AdCloseIconBtn", &ADCanvasIconInfo::AdCloseIconBtn); c.Field("adId", &ADCanvasIconInfo::adId);
               c.Message("showNativeAD", &ADCanvasIconInfo::showNativeAD);
               c.Message("onCallNativeClose", &ADCanvasIconInfo::onCallNativeClose);
               c.Message("onNativeClose", &ADCanvasIconInfo::onNativeClose);
               c.Message("clickNativeBtn", &ADCanvasIconInfo::clickNativeBtn);
               c.Message("onNativeDownload", &ADCanvasIconInfo::onNativeDownload);
               c.Message("clickNativeCloseBg", &ADCanvasIconInfo::clickNativeCloseBg);
               c.Message("clickNativeTextGroup", &ADCanvasIconInfo::clickNativeTextGroup);
               c.Message("Func", &ADCanvasIconInfo::Func))

namespace {

// Null both for an empty reference and for an object whose transform is not a RectTransform; Draw
// then skips placing that part.
RectTransform* RectOf(const Ref<GameObject>& go) {
  return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

// The fallback stands in only when there is no rect at all; a rect of zero size is returned as it
// is.
Vec2 SizeOf(RectTransform* r, Vec2 fallback) { return r ? r->rect().size() : fallback; }

}  // namespace

void ADCanvasIconInfo::Awake() {
  if (Icon_NativeGroup) Icon_NativeGroup->SetActive(false);
}

void ADCanvasIconInfo::setIconShow(bool show) { SetActive(Icon_NativeGroup, show); }

// Blanks what a record may have set, so nothing of the last ad shows through the next one. It
// leaves Icon_NativeGroup to its callers and keeps adId, which onNativeClose still needs after
// this call.
void ADCanvasIconInfo::infoNative() {
  SetActive(Icon_AdImageGroup, false);
  SetActive(Icon_AdSmallGroup, false);
  SetActive(Icon_AdThreeGroup, false);
  SetActive(Icon_AdVideoGroup, false);
  SetActive(Icon_miniAD, false);
  SetActive(Icon_NativeAd, false);
  AdTextGroupBtn = false;
  AdCloseIconBtn = false;
  SetText(Icon_AdSourceText, "");
  SetText(Icon_AdTitle, "");
  ClearPicture(Icon_AdImage);
  ClearPicture(Icon_AdSmallImage);
  ClearPicture(Icon_Advideo);
  ClearPicture(Icon_miniAdImage);
  // The group object may carry an Image of its own besides the slots; without one the reference is
  // empty and ClearPicture does nothing.
  if (Icon_AdThreeGroup) ClearPicture(Ref<Image>(Icon_AdThreeGroup->GetComponent<Image>()));
  for (auto& slot : Icon_AdThreeImages) ClearPicture(slot);
}

// Text that does not parse throws before Draw runs, so the view keeps whatever it showed before.
void ADCanvasIconInfo::showNativeAD(const std::string& text) {
  std::string why;
  auto record = ParseZantNaviteAdData(text, &why);
  if (!record) throw GameError("icon ad record: " + why);
  Draw(*record);
}

void ADCanvasIconInfo::Draw(const ZantNaviteAdData& record) {
  // Must come first: the code below only switches parts on, and relies on all layouts being off
  // and the flags being false.
  infoNative();
  Log::Info(LogPreview(ToJson(record.icon)));
  // Any other code ends here with the view blanked and nothing reported. An empty adList is
  // therefore an error only in a record with code 200.
  if (record.code != 200) return;
  if (record.adList.empty()) throw GameError("icon ad record without an ad (adList is empty)");
  const ZantNaviteAdItem& item = record.adList.front();
  SetAdText(Icon_AdSourceText, item.source, "source");
  SetAdText(Icon_AdTitle, item.title, "title");

  // Both the full layout and the mini icon go where the record says.
  RectTransform* group = RectOf(Icon_NativeGroup);
  // The offsets are limited against the group's own size, or against 1920x1080 when the group has
  // no rect.
  const Vec2 parent = SizeOf(group, {1920, 1080});
  RectTransform* native = RectOf(Icon_NativeAd);
  RectTransform* mini = RectOf(Icon_miniAD);
  // Each layout is placed with its own size, because positionAssay adds half of it to keep the
  // edge, not the centre, at the given offset.
  if (native) ApplyPlacement(native, positionAssay(record.icon, SizeOf(native, {}), parent));
  if (mini) ApplyPlacement(mini, positionAssay(record.icon, SizeOf(mini, {}), parent));
  AdTextGroupBtn = record.config.isTextBtn;
  AdCloseIconBtn = record.config.closeBgBtn;

  const std::vector<std::string>& urls = item.imgUrlList;
  const std::string first = urls.empty() ? "" : urls.front();
  // Type 2 draws the mini icon; other types draw the small native layout picked by creativeType.
  if (record.icon.type == 2) {
    // The mini layout's size bounds the close area, or 256x256 if it has no rect; the branch below
    // falls back to 512x512.
    PlaceCloseArea(Icon_miniAdCloseBtn ? Icon_miniAdCloseBtn->rectTransform() : nullptr, Icon_miniAdCloseBtn.get(),
                   record.config, SizeOf(mini, {256, 256}));
    // The ad's own icon wins over the first listed picture. With neither, the mini view still
    // opens, with the image infoNative cleared.
    const std::string picture = !item.icon.empty() ? item.icon : first;
    if (!picture.empty()) DonwoladPic(this, picture, Icon_miniAdImage, false);
    SetActive(Icon_miniAD, true);
    ShowTween(Icon_miniAD.get());
  } else {
    PlaceCloseArea(Icon_AdCloseBtn ? Icon_AdCloseBtn->rectTransform() : nullptr, Icon_AdCloseBtn.get(), record.config,
                   SizeOf(native, {512, 512}));
    switch (LayoutOf(item.creativeType)) {
      case AdLayout::BigImage:
      case AdLayout::Video: {
        const bool video = LayoutOf(item.creativeType) == AdLayout::Video;
        // A missing list is an error, while a list whose first entry is an empty string just ends
        // the drawing: the layout stays hidden and no show is reported.
        if (urls.empty()) throw GameError("icon ad " + item.adId + ": imgUrlList is empty");
        if (first.empty()) return;
        DonwoladPic(this, first, video ? Icon_Advideo : Icon_AdImage, false);
        SetActive(video ? Icon_AdVideoGroup : Icon_AdImageGroup, true);
        break;
      }
      case AdLayout::SmallImage:
        if (urls.empty()) throw GameError("icon ad " + item.adId + ": imgUrlList is empty");
        if (!first.empty()) DonwoladPic(this, first, Icon_AdSmallImage, false);
        SetActive(Icon_AdSmallGroup, true);
        break;
      case AdLayout::ThreeImages:
        if (urls.empty()) return;
        // Fewer pictures than slots are accepted, more are refused: 4 pictures for 3 slots throws
        // before the layout is switched on.
        if (urls.size() > Icon_AdThreeImages.size())
          throw GameError("icon ad " + item.adId + ": " + std::to_string(urls.size()) + " pictures for " +
                          std::to_string(Icon_AdThreeImages.size()) + " slots");
        if (!Icon_AdThreeImages.empty()) DonwoladPic(this, first, Icon_AdThreeImages[0], false);
        SetActive(Icon_AdThreeGroup, true);
        break;
      case AdLayout::TextsOnly: break;
    }
    SetActive(Icon_NativeAd, true);
    ShowTween(Icon_NativeAd.get());
  }
  // Reached only past the early returns and throws above, so a show is reported just for an ad
  // that was put on screen. adId is set here and serves the later click, download and close
  // reports.
  SetActive(Icon_NativeGroup, true);
  adId = item.adId;
  ClientIdeSystem::Control("icon_reportAdShow", adId);
}

// Closes without a report, unlike onNativeClose, which sends icon_reportAdclose as well.
void ADCanvasIconInfo::onCallNativeClose() {
  SetActive(Icon_NativeGroup, false);
  infoNative();
}

void ADCanvasIconInfo::onNativeClose() {
  Log::Info("关闭广告");
  SetActive(Icon_NativeGroup, false);
  infoNative();
  ClientIdeSystem::Control("icon_reportAdclose", adId);
}

void ADCanvasIconInfo::clickNativeBtn() {
  Log::Info("点击广告");
  // adId is empty until a first ad has been drawn, and a click without an ad has nothing to
  // report.
  if (!adId.empty()) ClientIdeSystem::Control("icon_reportAdClick", adId);
}

void ADCanvasIconInfo::onNativeDownload() {
  Log::Info("点击下载按钮");
  if (!adId.empty()) ClientIdeSystem::Control("icon_startDownload", adId);
}

void ADCanvasIconInfo::clickNativeCloseBg() {
  Log::Info("点击关闭");
  // Counts as a click on the ad only if the drawn record set closeBgBtn. infoNative resets the
  // flag, so a blanked view sends nothing from here.
  if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasIconInfo::clickNativeTextGroup() {
  Log::Info("点击文字");
  if (AdTextGroupBtn) clickNativeBtn();
}

void ADCanvasIconInfo::Func() {
  Log::Info("视频广告: the video block shows its picture (no video playback in this build)");
}

}  // namespace racer
