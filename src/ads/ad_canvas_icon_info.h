// The icon-sized native ad ("callIconNaviteData"): a mini icon or a small
// native layout, anchored to any corner or edge of the screen with offsets.
// It has no action button; its reports carry an "icon_" prefix.
#pragma once
#include <string>
#include <vector>

#include "bridge/native_ad_data.h"
#include "engine/gameobject.h"
#include "engine/ui.h"

namespace racer {

class ADCanvasIconInfo : public Component {
  RACER_CLASS(ADCanvasIconInfo, Component)
  Ref<GameObject> Icon_NativeGroup;  // everything the view shows
  Ref<GameObject> Icon_miniAD;
  Ref<Image> Icon_miniAdImage;
  Ref<Image> Icon_miniAdCloseBtn;
  Ref<GameObject> Icon_miniAdCloseIcon;
  Ref<GameObject> Icon_NativeAd;
  Ref<GameObject> Icon_AdImageGroup;
  Ref<Image> Icon_AdImage;
  Ref<GameObject> Icon_AdTextGroup;
  Ref<GameObject> Icon_AdSmallGroup;
  Ref<Image> Icon_AdSmallImage;
  Ref<GameObject> Icon_AdThreeGroup;
  std::vector<Ref<Image>> Icon_AdThreeImages;
  Ref<GameObject> Icon_AdVideoGroup;
  Ref<Image> Icon_Advideo;
  Ref<Image> Icon_AdCloseBtn;
  Ref<GameObject> Icon_AdCloseIcon;
  Ref<Text> Icon_AdSourceText;
  Ref<Text> Icon_AdTitle;
  bool AdTextGroupBtn = false;
  bool AdCloseIconBtn = false;
  std::string adId;

  void Awake() override;

  void showNativeAD(const std::string& record);
  void Draw(const ZantNaviteAdData& record);
  void onCallNativeClose();
  void onNativeClose();
  void clickNativeBtn();
  void onNativeDownload();
  void clickNativeCloseBg();
  void clickNativeTextGroup();
  void Func();
  void setIconShow(bool show);

 private:
  void infoNative();
};

}  // namespace racer
