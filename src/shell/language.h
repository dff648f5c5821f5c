// Chinese or English, chosen once from the device's system language.
#pragma once
#include <array>
#include <string>

#include "bridge/current_language.h"
#include "engine/gameobject.h"
#include "engine/resources.h"

namespace racer {

class Text;
class Image;

class LanguageManager : public Component {
  RACER_CLASS(LanguageManager, Component)
  static Language& mLanguage;  // the bridge's g_currentLanguage, under the name templates know
  static bool isLoad;
  Language initLanguage = Language::Chinese;

  void Awake() override;
  void OnDestroy() override;
  // Shows the current language on every localised text and picture.
  static void ChangLanguge();

 private:
  bool holdsRole_ = false;
};

class LanguageTextComponent : public Component {
  RACER_CLASS(LanguageTextComponent, Component)
  Ref<Text> mText;
  std::string ChineseText;
  std::string EnglishText;
  std::vector<std::string> TextArr{"对", "不", "加载", "戏", "附件", "范围"};
  std::vector<std::string> TextArr2{"确定", "取消", "加载中", "开始", "配件", "开始射击"};
  void OnEnable() override;
  void ChangLanguage(Language language);
};

class LanguageImageComponent : public Component {
  RACER_CLASS(LanguageImageComponent, Component)
  Ref<Image> mImage;
  SpritePtr ChineseSprite;
  SpritePtr EnglishSprite;
  void OnEnable() override;
  void ChangLanguage(Language language);
};

}  // namespace racer
