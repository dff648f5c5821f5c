// Localisation: the language chooser, the first manager's role, and the
// text and picture components.
#include <gtest/gtest.h>

#include "bridge/ad_show.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "shell/language.h"
#include "support/world.h"

namespace racer {
namespace {

class LanguageTest : public World {
 protected:
  void BootIn(const char* lang) {
    WorldOptions o;
    o.language = lang;
    Boot(o);
  }
  LanguageManager* NewManager() { return engine().CreateObject("LanguageManager")->AddComponent<LanguageManager>(); }
  LanguageTextComponent* NewText(const std::string& zh, const std::string& en, bool active = true) {
    // Built inactive and filled in, as a template is, then activated.
    GameObject* go = engine().CreateObject("Label", true);
    // The component localises its label on activation, so the object stays inactive until both
    // words are filled in.
    go->SetActive(false);
    go->AddComponent<Text>();
    auto* t = go->AddComponent<LanguageTextComponent>();
    t->ChineseText = zh;
    t->EnglishText = en;
    go->SetActive(active);
    return t;
  }
  std::string Shown(LanguageTextComponent* t) { return t->GetComponent<Text>()->text; }
};

TEST_F(LanguageTest, ChooserFollowsTheSystemLanguageOnceTheManagerExists) {
  // One tag uses hyphens and the other an underscore with an encoding. Each pass boots a new
  // world, so its manager is the first there and takes the role.
  for (auto [lang, expected] : {std::pair{"zh-Hant-TW", "开始"}, {"fr_FR.UTF-8", "Start"}}) {
    SCOPED_TRACE(lang);
    BootIn(lang);
    NewManager();
    EXPECT_EQ(AdShow::AdFanYi("开始", "Start"), expected);
  }
}

TEST_F(LanguageTest, TextsBuiltBeforeTheManagerExistAreEnglish) {
  BootIn("zh_CN.UTF-8");
  // The system language is Chinese, but it has no effect until a manager exists; until then the
  // chooser returns its English argument.
  EXPECT_EQ(AdShow::AdFanYi("开始", "Start"), "Start");
  auto* early = NewText("开始", "Start");
  EXPECT_EQ(Shown(early), "Start");
  NewManager();
  EXPECT_EQ(AdShow::AdFanYi("开始", "Start"), "开始");
}

TEST_F(LanguageTest, LaterManagerDestroysItselfAndTheFirstKeepsTheRole) {
  BootIn("zh_CN.UTF-8");
  // Held through a Ref so that the check after the load can tell whether the manager still exists.
  Ref<LanguageManager> first(NewManager());
  EXPECT_TRUE(LanguageManager::isLoad);
  engine().RegisterScene({"Next", 0, [](Engine& e) { e.CreateObject("LanguageManager")->AddComponent<LanguageManager>(); }});
  engine().LoadScene("Next");
  RunFrames(2);
  EXPECT_TRUE(first);  // survived the load
  EXPECT_EQ(engine().FindObjectsOfType<LanguageManager>(true).size(), 1u);
  EXPECT_EQ(LanguageManager::mLanguage, Language::Chinese);
  // Only the first re-localises after a load: one line per load.
  int lines = 0;
  // Adds 1 for each log line that equals the text exactly. The scene brings in another manager on
  // each load, so a count of 2 would mean that it localised as well before going away.
  int id = Log::AddListener([&](LogLevel, const std::string& t) { lines += t == "Chinese======================="; });
  engine().LoadScene("Next");
  RunFrames(2);
  // The listener refers to the local `lines`, so it must be gone before the test returns.
  Log::RemoveListener(id);
  EXPECT_EQ(lines, 1);
}

TEST_F(LanguageTest, TextComponentReplacesTemplateWordsAndBreaksLines) {
  BootIn("zh_CN.UTF-8");
  NewManager();
  struct Case {
    const char *zh, *en, *shownZh, *shownEn;
  };
  // In the last two rows a doubled backslash in the source is one character. "up\\ndown" holds a
  // backslash and an n, which become a line break. "b\\\\n" holds two backslashes and an n: the
  // second pairs with the n and the first stays. A lone backslash at the end is kept.
  const Case cases[] = {
      {"戏", "Play", "开始", "Play"},
      {"对", "Yes", "确定", "Yes"},
      {"范围", "Aim", "开始射击", "Aim"},
      {"游戏", "Game", "游戏", "Game"},  // only whole texts are replaced
      {"第一*第二", "first*second", "第一\n第二", "first\nsecond"},
      {"上\\n下", "up\\ndown", "上\n下", "up\ndown"},
      {"a\\", "b\\\\n", "a\\", "b\\\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.zh);
    auto* t = NewText(k.zh, k.en, false);
    t->gameObject()->SetActive(true);  // becomes active: replacement, then the current language
    EXPECT_EQ(Shown(t), k.shownZh);
    t->ChangLanguage(Language::English);
    EXPECT_EQ(Shown(t), k.shownEn);
  }
}

TEST_F(LanguageTest, EveryLocalisedElementIsRedoneAfterASceneLoadInactiveOnesToo) {
  BootIn("zh_CN.UTF-8");
  NewManager();
  auto zh = std::make_shared<Sprite>();
  zh->name = "zh";
  auto en = std::make_shared<Sprite>();
  en->name = "en";
  GameObject* keep = engine().CreateObject("Keep", true);
  // The children live through the load with their parent, so what they show afterwards comes from
  // the pass that follows it.
  engine().DontDestroyOnLoad(keep);
  GameObject* pic = engine().CreateObject("Pic", true, keep->transform());
  pic->AddComponent<Image>();
  auto* img = pic->AddComponent<LanguageImageComponent>();
  img->ChineseSprite = zh;
  img->EnglishSprite = en;
  GameObject* hidden = engine().CreateObject("Hidden", true, keep->transform());
  // Never activated in this test, so its text can come only from the pass after the load and not
  // from activation.
  hidden->SetActive(false);
  hidden->AddComponent<Text>();
  auto* txt = hidden->AddComponent<LanguageTextComponent>();
  txt->ChineseText = "中文";
  txt->EnglishText = "English";
  // A text element without its label is reported and skipped.
  engine().CreateObject("Broken", true, keep->transform())->AddComponent<LanguageTextComponent>();

  engine().RegisterScene({"Next", 0, [](Engine&) {}});
  engine().LoadScene("Next");
  RunFrames(1);
  EXPECT_EQ(img->GetComponent<Image>()->sprite, zh);
  EXPECT_EQ(hidden->GetComponent<Text>()->text, "中文");
  // The label-less element is logged as an error, yet the picture and the hidden text were still
  // done, so one broken element does not end the pass.
  EXPECT_TRUE(Logged("has no Text", true));
  img->ChangLanguage(Language::English);
  EXPECT_EQ(img->GetComponent<Image>()->sprite, en);
}

}  // namespace
}  // namespace racer
