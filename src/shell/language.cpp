/*
 * Picks Chinese or English from the device's system language and puts the matching strings and
 * sprites on localised elements. The manager that awakes first stores the choice through
 * mLanguage, survives scene loads and re-applies the choice after them. Text and image components
 * also read mLanguage when they are enabled, so elements created between loads come out right.
 * Both paths end in the component's ChangLanguage, which looks up its target on first use and
 * keeps it.
 */
#include "shell/language.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace racer {

// A reference, so assigning it writes g_currentLanguage itself and the bridge sees the same value.
Language& LanguageManager::mLanguage = g_currentLanguage;
bool LanguageManager::isLoad = false;

namespace {
// Zero means that no listener is registered; OnDestroy tests for it before removing.
int g_sceneListener = 0;
}  // namespace

void LanguageManager::Awake() {
  // The static initialiser runs once per process, so later managers add no second hook. The hook
  // puts the statics back, since isLoad left true would make the next engine's manager destroy
  // itself.
  static const bool hooked = (Engine::AtEngineEnd([] {
                                mLanguage = Language::English;
                                isLoad = false;
                                g_sceneListener = 0;
                              }),
                              true);
  (void)hooked;
  Engine& engine = Engine::Get();
  // A second manager, such as one from a reloaded scene, removes itself. Its holdsRole_ stays
  // false, so its OnDestroy leaves the first one's listener alone.
  if (isLoad) {
    engine.Destroy(gameObject());
    return;
  }
  isLoad = true;
  holdsRole_ = true;
  engine.DontDestroyOnLoad(gameObject());
  mLanguage = IsChineseSystemLanguage(engine.systemLanguage()) ? Language::Chinese : Language::English;
  g_sceneListener = engine.OnSceneLoaded([](const std::string&, int) { ChangLanguge(); });
}

void LanguageManager::OnDestroy() {
  // The language stays chosen; only the re-localisation after loads ends.
  if (holdsRole_ && g_sceneListener && Engine::Exists()) Engine::Get().RemoveSceneLoaded(g_sceneListener);
  if (holdsRole_) g_sceneListener = 0;
}

void LanguageManager::ChangLanguge() {
  Log::Info(EnumTraits<Language>::Info().NameOf(static_cast<int>(mLanguage)) + "=======================");
  Engine& engine = Engine::Get();
  // One broken element does not keep the others in the old language.
  for (auto* c : engine.FindObjectsOfType<LanguageImageComponent>(true))
    Guarded("LanguageImageComponent", [&] { c->ChangLanguage(mLanguage); });
  for (auto* c : engine.FindObjectsOfType<LanguageTextComponent>(true))
    Guarded("LanguageTextComponent", [&] { c->ChangLanguage(mLanguage); });
}

RACER_REGISTER(LanguageManager,
               c.Static("mLanguage", &LanguageManager::mLanguage);
               c.Field("initLanguage", &LanguageManager::initLanguage);
               c.Static("isLoad", &LanguageManager::isLoad))

// ---- texts -------------------------------------------------------------------------

void LanguageTextComponent::OnEnable() {
  // Only complete pairs count, so surplus entries in the longer array are ignored. With the
  // default arrays "加载" becomes "加载中"; enabling again changes nothing, as that result is not in
  // TextArr.
  size_t n = std::min(TextArr.size(), TextArr2.size());
  for (size_t i = 0; i < n; ++i) {
    if (ChineseText == TextArr[i]) {
      ChineseText = TextArr2[i];
      break;
    }
  }
  ChangLanguage(LanguageManager::mLanguage);
}

void LanguageTextComponent::ChangLanguage(Language language) {
  if (!mText) mText = GetComponent<Text>();
  if (!mText) throw GameError("LanguageTextComponent on " + gameObject()->name + " has no Text");
  std::string s = language == Language::Chinese ? ChineseText : EnglishText;
  // The two characters '\' 'n' as typed in a template, then '*', are line breaks.
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A template's a\nb*c comes out as a, b and c on three lines. The length test keeps a lone
    // backslash at the end as it is.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  std::replace(out.begin(), out.end(), '*', '\n');
  mText->text = out;
}

RACER_REGISTER(LanguageTextComponent,
               c.Field("mText", &LanguageTextComponent::mText);
               c.Field("ChineseText", &LanguageTextComponent::ChineseText);
               c.Field("EnglishText", &LanguageTextComponent::EnglishText);
               c.Field("TextArr", &LanguageTextComponent::TextArr);
               c.Field("TextArr2", &LanguageTextComponent::TextArr2))

// ---- pictures ----------------------------------------------------------------------

// Pictures localise themselves on activation as texts do, so that a panel
// created after the last scene load does not show the other language's art.
void LanguageImageComponent::OnEnable() {
  // A missing Image is passed over here, whereas ChangLanguage throws for it.
  if (mImage || GetComponent<Image>()) ChangLanguage(LanguageManager::mLanguage);
}

void LanguageImageComponent::ChangLanguage(Language language) {
  if (!mImage) mImage = GetComponent<Image>();
  if (!mImage) throw GameError("LanguageImageComponent on " + gameObject()->name + " has no Image");
  mImage->sprite = language == Language::Chinese ? ChineseSprite : EnglishSprite;
}

RACER_REGISTER(LanguageImageComponent,
               c.Field("mImage", &LanguageImageComponent::mImage);
               c.Field("ChineseSprite", &LanguageImageComponent::ChineseSprite);
               c.Field("EnglishSprite", &LanguageImageComponent::EnglishSprite))

}  // namespace racer
