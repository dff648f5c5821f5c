// The full native ad: texts, one of the picture layouts, the close area and
// the action button, drawn from a record the host sends ("callNaviteData"),
// with every show, click, download and close reported back by ad id.
#pragma once
#include <string>
#include <vector>

#include "bridge/native_ad_data.h"
#include "engine/gameobject.h"
#include "engine/ui.h"

namespace racer {

class ADCanvasInfo : public Component {
  RACER_CLASS(ADCanvasInfo, Component)
  Ref<GameObject> NativeAd;  // root of the ad
  Ref<GameObject> AdImageGroup;
  Ref<Image> AdImage;
  Ref<GameObject> AdTextGroup;
  Ref<GameObject> AdSmallGroup;
  Ref<Image> AdSmallImage;
  Ref<GameObject> AdThreeGroup;  // its own Image takes the first picture
  std::vector<Ref<Image>> AdThreeImages;
  Ref<GameObject> AdVideoGroup;
  Ref<Image> Advideo;
  Ref<Image> AdCloseBtn;  // the close area
  Ref<GameObject> AdCloseIcon;
  Ref<Button> AdBtn;
  Ref<Text> AdBtnText;
  Ref<Text> AdSourceText;
  Ref<Text> AdTitle;
  bool AdTextGroupBtn = false;
  bool AdCloseIconBtn = false;
  std::string adId;

  void Awake() override;

  // The record as JSON (what the receiver passes) or already read.
  void showNativeAD(const std::string& record);
  void Draw(const ZantNaviteAdData& record);
  void onCallNativeClose();
  void onNativeClose();
  void clickNativeBtn();
  void onNativeDownload();
  void clickNativeCloseBg();
  void clickNativeTextGroup();
  void Func();

 private:
  void infoNative();
};

}  // namespace racer
