/*
 * Draws the full-size native ad from a host record and reports back what happens to it.
 * showNativeAD parses the JSON and calls Draw, which resets the view with infoNative, fills texts
 * and close area, picks one picture layout, then shows the root and sends reportAdShow. adId and
 * the two tap flags carry the drawn record's answers over to the click, download and close
 * handlers. Picture downloads finish later and fill the images on their own.
 */
#include "ads/ad_canvas_info.h"

#include "ads/ad_view_parts.h"
#include "bridge/client_ide.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(
    ADCanvasInfo, c.Field("NativeAd", &ADCanvasInfo::NativeAd); c.Field("AdImageGroup", &ADCanvasInfo::AdImageGroup);
    c.Field("AdImage", &ADCanvasInfo::AdImage); c.Field("AdTextGroup", &ADCanvasInfo::AdTextGroup);
    c.Field("AdSmallGroup", &ADCanvasInfo::AdSmallGroup); c.Field("AdSmallImage", &ADCanvasInfo::AdSmallImage);
    c.Field("AdThreeGroup", &ADCanvasInfo::AdThreeGroup); c.Field("AdThreeImages", &ADCanvasInfo::AdThreeImages);
    c.Field("AdVideoGroup", &ADCanvasInfo::AdVideoGroup); c.Field("Advideo", &ADCanvasInfo::Advideo);
    c.Field("AdCloseBtn", &ADCanvasInfo::AdCloseBtn); c.Field("AdCloseIcon", &ADCanvasInfo::AdCloseIcon);
    c.Field("AdBtn", &ADCanvasInfo::AdBtn); c.Field("AdBtnText", &ADCanvasInfo::AdBtnText);
    c.Field("AdSourceText", &ADCanvasInfo::AdSourceText); c.Field("AdTitle", &ADCanvasInfo::AdTitle);
    c.Field("AdTextGroupBtn", &ADCanvasInfo::AdTextGroupBtn); c.Field("AdCloseIconBtn", &ADCanvasInfo::AdCloseIconBtn);
    c.Field("adId", &ADCanvasInfo::adId); c.Message("showNativeAD", &ADCanvasInfo::showNativeAD);
    c.Message("onCallNativeClose", &ADCanvasInfo::onCallNativeClose);
    c.Message("onNativeClose", &ADCanvasInfo::onNativeClose);
    c.Message("clickNativeBtn", &ADCanvasInfo::clickNativeBtn);
    c.Message("onNativeDownload", &ADCanvasInfo::onNativeDownload);
    c.Message("clickNativeCloseBg", &ADCanvasInfo::clickNativeCloseBg);
    c.Message("clickNativeTextGroup", &ADCanvasInfo::clickNativeTextGroup); c.Message("Func", &ADCanvasInfo::Func))

void ADCanvasInfo::Awake() {
  // The search starts at this object, so a scaler on the ad itself is found before one on a
  // parent. Finding none is fine; FitAdCanvas then does nothing.
  FitAdCanvas(ScalerAbove(gameObject()));
  if (NativeAd) NativeAd->SetActive(false);  // hidden until a record is drawn
}

// Resets the parts inside the ad but not NativeAd itself, which the close handlers hide
// separately. adId is kept too, so that a close can still be reported after the reset.
void ADCanvasInfo::infoNative() {
  SetActive(AdImageGroup, false);
  SetActive(AdSmallGroup, false);
  SetActive(AdThreeGroup, false);
  SetActive(AdVideoGroup, false);
  AdTextGroupBtn = false;
  AdCloseIconBtn = false;
  SetText(AdSourceText, "");
  SetText(AdTitle, "");
  SetText(AdBtnText, "");
  ClearPicture(AdImage);
  ClearPicture(AdSmallImage);
  ClearPicture(Advideo);
  // Draw puts the first picture on the group's own Image as well as in a slot, so both places need
  // clearing.
  if (AdThreeGroup) ClearPicture(Ref<Image>(AdThreeGroup->GetComponent<Image>()));
  for (auto& slot : AdThreeImages) ClearPicture(slot);
}

void ADCanvasInfo::showNativeAD(const std::string& text) {
  std::string why;
  auto record = ParseZantNaviteAdData(text, &why);
  // Thrown before Draw touches anything, so a malformed record leaves the current ad in place.
  if (!record) throw GameError("native ad record: " + why);
  Draw(*record);
}

void ADCanvasInfo::Draw(const ZantNaviteAdData& record) {
  // Has to precede the drawing: the layout switch below turns one group on and never turns the
  // others off.
  infoNative();
  // Records can be long, so the log gets a shortened copy; the drawing uses the full record.
  Log::Info(LogPreview(ToJson(record)) + "=================>>>>>>>>>>>");
  if (record.code != 200) return;
  if (record.adList.empty()) throw GameError("native ad record without an ad (adList is empty)");
  const ZantNaviteAdItem& item = record.adList.front();

  SetAdText(AdSourceText, item.source, "source");
  SetAdText(AdBtnText, item.clickBtnTxt, "clickBtnTxt");
  SetAdText(AdTitle, item.title, "title");
  Log::Info(ToJson(record.config) + "============>希纳是");

  // The close area may not outgrow the ad root. Without a root rect the bound is 1024x1024, so a
  // closeBtnWidth of 2000 is then kept at 1024.
  Vec2 limit{1024, 1024};
  if (NativeAd)
    if (auto* r = dynamic_cast<RectTransform*>(NativeAd->transform())) limit = r->rect().size();
  PlaceCloseArea(AdCloseBtn ? AdCloseBtn->rectTransform() : nullptr, AdCloseBtn.get(), record.config, limit);
  // Taken from the record now, because the taps that ask for them come after the record is gone.
  AdTextGroupBtn = record.config.isTextBtn;
  AdCloseIconBtn = record.config.closeBgBtn;

  const std::vector<std::string>& urls = item.imgUrlList;
  const std::string first = urls.empty() ? "" : urls.front();
  switch (LayoutOf(item.creativeType)) {
    case AdLayout::BigImage:
    case AdLayout::Video: {
      const bool video = LayoutOf(item.creativeType) == AdLayout::Video;
      // An absent list throws, whereas an empty first address only stops the drawing, before the
      // root is shown or the ad reported.
      if (urls.empty()) throw GameError("native ad " + item.adId + ": imgUrlList is empty");
      if (first.empty()) return;  // no picture, no ad
      DonwoladPic(this, first, video ? Advideo : AdImage, true);
      SetActive(video ? AdVideoGroup : AdImageGroup, true);
      break;
    }
    case AdLayout::SmallImage:
      if (urls.empty()) throw GameError("native ad " + item.adId + ": imgUrlList is empty");
      // Unlike the big layouts, an empty address here does not stop the ad: the group shows
      // without a new picture and the show is reported.
      if (!first.empty()) DonwoladPic(this, first, AdSmallImage, true);
      SetActive(AdSmallGroup, true);
      break;
    case AdLayout::ThreeImages: {
      if (urls.empty()) return;
      // This check is what keeps AdThreeImages[k] in range in the loop below. Two pictures for
      // three slots pass, and the third slot stays cleared.
      if (urls.size() > AdThreeImages.size())
        throw GameError("native ad " + item.adId + ": " + std::to_string(urls.size()) + " pictures for " +
                        std::to_string(AdThreeImages.size()) + " slots");
      // The first address is asked for twice, once for the group's own Image and once for slot 0.
      if (AdThreeGroup) DonwoladPic(this, first, Ref<Image>(AdThreeGroup->GetComponent<Image>()), true);
      for (size_t k = 0; k < urls.size(); ++k) DonwoladPic(this, urls[k], AdThreeImages[k], true);
      SetActive(AdThreeGroup, true);
      break;
    }
    // No picture group is switched on; the texts set above make up the whole ad.
    case AdLayout::TextsOnly: break;
  }

  if (NativeAd) {
    NativeAd->SetActive(true);
    ShowTween(NativeAd.get());
  }
  // Set only once the ad is up, so the handlers report the ad that was last shown, not one whose
  // drawing stopped early.
  adId = item.adId;
  ClientIdeSystem::Control("reportAdShow", adId);
}

// Takes the ad down silently; onNativeClose does the same and also sends reportAdclose.
void ADCanvasInfo::onCallNativeClose() {
  SetActive(NativeAd, false);
  infoNative();
}

void ADCanvasInfo::onNativeClose() {
  Log::Info("关闭广告");
  SetActive(NativeAd, false);
  // Safe to run before the report, since infoNative leaves adId alone.
  infoNative();
  ClientIdeSystem::Control("reportAdclose", adId);
}

void ADCanvasInfo::clickNativeBtn() {
  Log::Info("点击广告");
  if (!adId.empty()) ClientIdeSystem::Control("reportAdClick", adId);
}

void ADCanvasInfo::onNativeDownload() {
  Log::Info("点击下载按钮");
  if (!adId.empty()) ClientIdeSystem::Control("startDownload", adId);
}

void ADCanvasInfo::clickNativeCloseBg() {
  Log::Info("点击关闭");
  // The record's closeBgBtn decides whether this tap is passed on as an ad click; otherwise it is
  // only logged.
  if (AdCloseIconBtn) clickNativeBtn();
}

void ADCanvasInfo::clickNativeTextGroup() {
  Log::Info("点击文字");
  if (AdTextGroupBtn) clickNativeBtn();
}

// The game has no video playback: the video block shows the record's
// picture, and starting it is only logged.
void ADCanvasInfo::Func() {
  Log::Info("视频广告: the video block shows its picture (no video playback in this build)");
}

}  // namespace racer
