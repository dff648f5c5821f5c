// The desktop host as a channel with sample ads and a consent question
// (assets/Host/desktop-ads.json): the ads' pictures come over the loopback
// picture server into the views, the reports reach the host's log.
#include <algorithm>
#include <chrono>
#include <thread>

#include "ads/ad_canvas_icon_info.h"
#include "ads/ad_canvas_info.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "host/desktop_host.h"
#include "host/picture_server.h"
#include "support/world.h"

namespace racer {
namespace {

class DesktopAdsTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    std::string text;
    ASSERT_TRUE(engine().resources().ReadText("Host/desktop-ads.json", text));
    std::vector<std::string> problems;
    ParseDesktopSettings(text, settings, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    engine().SetHost(std::make_unique<DesktopHost>(engine(), settings));
  }
  // Frames, with the worker's wall time between them, until `done` (at most 10 s).
  template <class F> bool WaitFor(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      RunFrames(1);
    }
    return done();
  }
  bool Active(const std::string& path) {
    GameObject* g = engine().Find(path);
    return g && g->activeInHierarchy();
  }
  DesktopSettings settings;
};

TEST_F(DesktopAdsTest, SampleAdsArriveWithTheirPicturesAndConsentIsAskedAtTheStart) {
  EXPECT_TRUE(settings.adsEnabled && settings.askConsent);
  StartGame();
  RunFrames(2);
  EXPECT_TRUE(Active("ZantPrivacyPolicy/View"));
  // The start screen's loading placement brought the sample native ad.
  auto* native = engine().FindObjectOfType<ADCanvasInfo>(true);
  ASSERT_TRUE(native);
  ASSERT_TRUE(WaitFor([&] { return native->AdImage->sprite != nullptr; }));
  EXPECT_EQ(native->adId, "sample-native-1");
  EXPECT_TRUE(Active("AdCanvas/NativeAd/Card/ImageGroup"));
  EXPECT_EQ(native->AdImage->sprite->texture->width, 1920);
  EXPECT_TRUE(Logged("desktop host: ad report reportAdShow \"sample-native-1\""));

  RunSeconds(0.5);
  EXPECT_TRUE(Tap("/ZantPrivacyPolicy/View/Scaled/Card/Agree"));
  RunFrames(3);
  ASSERT_EQ(Command({{"cmd", "state"}})["scene"], "MainMenu");
  EXPECT_TRUE(Tap("ADCanvasInfo.AdBtn"));
  EXPECT_TRUE(Logged("desktop host: ad report reportAdClick \"sample-native-1\""));
  EXPECT_TRUE(Tap("ADCanvasInfo.AdCloseIcon"));
  EXPECT_TRUE(Logged("desktop host: ad report reportAdclose \"sample-native-1\""));

  // The menu asks for an icon ad: a mini icon 24 units in from the bottom
  // left of the safe area the channel gives (40 canvas units at the sides).
  auto* icon = engine().FindObjectOfType<ADCanvasIconInfo>(true);
  ASSERT_TRUE(icon && icon->Icon_miniAD);
  ASSERT_TRUE(WaitFor([&] { return icon->Icon_miniAdImage->sprite != nullptr; }));
  RunSeconds(0.5);
  ASSERT_TRUE(icon->Icon_miniAD->activeInHierarchy());
  Vec3 corners[4];
  icon->Icon_miniAD->GetComponent<Image>()->WorldCorners(corners);
  const auto* canvas = icon->gameObject()->GetComponent<Canvas>();
  const float inset = 40 * canvas->scaleFactor;
  const auto& screen = engine().screen();
  const float in = 24 * canvas->scaleFactor;
  EXPECT_NEAR(corners[0].x, inset + in, 0.5f);
  EXPECT_NEAR(corners[0].y, in, 0.5f);
  EXPECT_LE(corners[2].x, screen.width / 2.f);
  EXPECT_LE(corners[2].y, screen.height / 2.f);
}

TEST(DesktopAdSettings, FaultyAdSettingsAreReportedAndKeepTheirDefaults) {
  DesktopSettings s;
  std::vector<std::string> problems;
  ParseDesktopSettings(R"({"ads":{"enabled":1,"native":"text","icon":[],"pictures":5,"extra":true},
                           "privacy":{"askConsent":"yes"}})",
                       s, problems);
  EXPECT_EQ(problems.size(), 6u);
  for (const char* named : {"ads.enabled", "ads.native", "ads.icon", "ads.pictures", "ads.extra", "privacy.askConsent"})
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.find(named) != std::string::npos;
    })) << named;
  EXPECT_FALSE(s.adsEnabled || s.askConsent);
  EXPECT_TRUE(s.nativeAd.empty() && s.iconAd.empty());
  EXPECT_EQ(s.adPictures, "UI/Sprites");
}

TEST(PictureServer, ServesOnlyPlainPictureNames) {
  for (auto [name, ok] : {std::pair{"bg_menu.png", true},
                          {"a-b_9.jpg", true},
                          {"x.jpeg", true},
                          {"../etc/passwd", false},
                          {"a/b.png", false},
                          {".png", false},
                          {"a.png.png", false},
                          {"a.txt", false},
                          {"a b.png", false},
                          {"", false}}) {
    EXPECT_EQ(IsServablePictureName(name), ok) << name;
  }
}

}  // namespace
}  // namespace racer
