// The policy-text panel: the privacy policy as the host gives it, in a
// scroll area that always opens at the top.
#pragma once
#include "engine/gameobject.h"
#include "engine/ui.h"

namespace racer {

class ZantPPDetails : public Component {
  RACER_CLASS(ZantPPDetails, Component)
  Ref<Text> contetText;
  Ref<GameObject> View;
  Ref<ScrollRect> scrollView;

  // Asks the host for the text ("YinSiZhengCeVal"); the panel opens when it
  // arrives. "-1" (the host has none) keeps the text shown before.
  void show();
  void hide();

 private:
  void Shown(const std::string& text);
};

// The height `text` takes at `fontSize` in a column `width` wide, without
// a font: a width per character (wide for CJK), lines broken at the width.
float EstimateTextHeight(const std::string& text, float fontSize, float width, float lineSpacing = 1);

}  // namespace racer
