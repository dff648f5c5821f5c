/*
 * Fills a scrollable panel with a text asked from the host, and sizes the scroll content by
 * estimating how the text wraps. The panel opens only in the reply handler, which sets the text,
 * then the height, then shows the view and scrolls to the top.
 */
#include "ads/zant_pp_details.h"

#include <algorithm>

#include "ads/ad_view_parts.h"
#include "bridge/client_ide.h"
#include "engine/log.h"

namespace racer {

RACER_REGISTER(ZantPPDetails, c.Field("contetText", &ZantPPDetails::contetText); c.Field("View", &ZantPPDetails::View);
               c.Field("scrollView", &ZantPPDetails::scrollView); c.Message("show", &ZantPPDetails::show);
               c.Message("hide", &ZantPPDetails::hide))

void ZantPPDetails::show() {
  ClientIdeSystem::Control(
      ClientIde::YsclVal,
      TextCallback(IfAlive(this, [](ZantPPDetails& d, const std::string& text) { d.Shown(text); })));
}

void ZantPPDetails::Shown(const std::string& text) {
  if (text != "-1" && contetText) contetText->text = text;
  // The content is as tall as the text, so that all of it can be scrolled to.
  if (contetText) {
    if (auto* content = dynamic_cast<RectTransform*>(contetText->transform()->parent())) {
      // At least 1, so a text whose layout has no width yet still gives a usable column.
      const float width = std::max(contetText->rectTransform()->rect().width, 1.f);
      const float height = EstimateTextHeight(contetText->text, contetText->fontSize, width, contetText->lineSpacing);
      // The content is never shorter than its viewport; a longer text gets 32 units of room beyond
      // its estimated height.
      float least = 0;
      if (auto* viewport = dynamic_cast<RectTransform*>(content->parent())) least = viewport->rect().height;
      content->sizeDelta.y = std::max(height + 32, least);
    }
  }
  if (View) {
    View->SetActive(true);
    ShowTween(View.get());
  }
  if (scrollView) scrollView->SetVerticalNormalizedPosition(1);
}

void ZantPPDetails::hide() {
  if (View) View->SetActive(false);
}

// With size 20, width 100 and spacing 1 a line is 25 high. Five CJK characters fill it exactly and
// a sixth wraps, giving 50. An empty text counts as one line.
float EstimateTextHeight(const std::string& s, float size, float width, float lineSpacing) {
  const float lineHeight = size * 1.25f * std::max(lineSpacing, 0.1f);
  float x = 0;
  double lines = 1;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // An invalid lead byte counts as one character, so the loop always moves on.
    const int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(len);
    if (cp == '\n') {
      x = 0;
      ++lines;
      continue;
    }
    const float w = cp >= 0x2E80 ? size : cp < 0x80 ? size * 0.55f : size * 0.65f;
    // A character wider than the column stays on its own line, without an empty line before it.
    if (x > 0 && x + w > width) {
      x = 0;
      ++lines;
    }
    x += w;
  }
  return static_cast<float>(lines * lineHeight);
}

}  // namespace racer
