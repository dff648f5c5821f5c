// The native-ad views drawn from host records, with their pictures fetched
// from the desktop host's loopback picture server (real sockets, libcurl).
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/ad_canvas_icon_info.h"
#include "ads/ad_canvas_info.h"
#include "ads/ad_view_parts.h"
#include "bridge/client_ide.h"
#include "engine/net/picture_downloads.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "host/picture_server.h"
#include "support/world.h"

namespace racer {
namespace {

namespace fs = std::filesystem;

// Feeds ad records to the native and icon ad views as the host would, lets them fetch real PNG
// files from a local server, and checks what is drawn and what is reported back. SetUp builds both
// views from their layouts; a test then delivers a Record, calls Settle where pictures must
// arrive, and looks at the nodes, the taps and the Reports. The server, its folder and the views
// are made anew for each test. The placement table needs none of them and calls positionAssay
// directly.
class NativeAdViewTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    engine().CreateObject(kReceiverObject)->AddComponent<ClientIdeMessage>();
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    folder_ = fs::temp_directory_path() / ("racer-ads-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    // 8 x 4 pixels of 4 bytes, all 255: opaque white. The 4 x 4 icon uses the first 64 of these
    // 128 bytes. The different widths, 8 and 4, tell a test which picture arrived.
    std::vector<uint8_t> px(8 * 4 * 4, 255);
    std::string error;
    ASSERT_TRUE(EncodePng((folder_ / "big.png").string(), 8, 4, px.data(), error)) << error;
    ASSERT_TRUE(EncodePng((folder_ / "icon.png").string(), 4, 4, px.data(), error)) << error;
    server_ = std::make_unique<PictureServer>(folder_.string());
    ASSERT_TRUE(server_->listening());
    view_ = engine().resources().Instantiate("UI/AdCanvas");
    icon_ = engine().resources().Instantiate("UI/AdIconCanvas");
    ASSERT_TRUE(view_ && icon_);
    EXPECT_FALSE(Logged("UI/AdCanvas.json", true) || Logged("UI/AdIconCanvas.json", true))
        << "the layouts build cleanly";
    RunFrames(1);
    native_ = view_->GetComponent<ADCanvasInfo>();
    iconView_ = icon_->GetComponent<ADCanvasIconInfo>();
  }
  void TearDown() override {
    // The server goes first, while the folder it serves from still exists; the folder is removed
    // last.
    server_.reset();
    World::TearDown();
    fs::remove_all(folder_);
  }

  std::string Url(const std::string& name) const { return server_->url() + "/" + name; }
  // Builds a code 200 record with one ad, always with the id "ad7". urls is pasted between the
  // brackets of imgUrlList, so each address must bring its own quotes, and "" gives an empty list.
  // extra lands after adList in the outer object, so it must begin with a comma.
  std::string Record(int type, const std::string& urls, const std::string& extra = "") const {
    return R"({"code":200,"adList":[{"adId":"ad7","title":"Fast cars","source":"Racer Co","clickBtnTxt":"Get it",)"
           R"("creativeType":)" +
           std::to_string(type) + R"(,"imgUrlList":[)" + urls + "]}]" + extra + "}";
  }
  // Frames until the downloads are handed out (the worker runs meanwhile).
  void Settle() {
    auto& downloads = engine().Facility<PictureDownloads>();
    for (int i = 0; i < 2000 && downloads.pending() > 0; ++i) {  // up to 10 s, for loaded machines
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      RunFrames(1);
    }
    // With nothing pending the loop above is skipped, and this is the one frame that runs.
    RunFrames(1);
  }
  std::vector<std::string> Reports(const char* method) { return host().Params(method); }
  // A path that finds nothing reads as not active, just like a node below a hidden parent.
  bool Active(const std::string& path) {
    GameObject* g = engine().Find(path);
    return g && g->activeInHierarchy();
  }

  fs::path folder_;
  std::unique_ptr<PictureServer> server_;
  GameObject* view_ = nullptr;
  GameObject* icon_ = nullptr;
  ADCanvasInfo* native_ = nullptr;
  ADCanvasIconInfo* iconView_ = nullptr;
};

TEST_F(NativeAdViewTest, BigImageAdIsDrawnReportedClickedAndClosed) {
  EXPECT_FALSE(Active("AdCanvas/NativeAd"));
  Deliver(
      "callNaviteData",
      Record(
          2, "\"" + Url("big.png") + "\"",
          R"(,"config":{"isTest":true,"closeBgBtn":true,"closeBtnWidth":80,"closeBtnHeight":60,"closePosX":10,"closePosY":20})"));
  Settle();
  EXPECT_TRUE(Active("AdCanvas/NativeAd"));
  EXPECT_TRUE(Active("AdCanvas/NativeAd/Card/ImageGroup"));
  EXPECT_FALSE(Active("AdCanvas/NativeAd/Card/SmallGroup"));
  EXPECT_EQ(Reports("reportAdShow"), std::vector<std::string>{"ad7"});
  EXPECT_EQ(native_->AdTitle->text, "Fast cars");
  EXPECT_EQ(native_->AdSourceText->text, "Racer Co");
  EXPECT_EQ(native_->AdBtnText->text, "Get it");
  ASSERT_TRUE(native_->AdImage->sprite);
  // Width 8 is that of big.png, so the picture came through the server and was decoded.
  EXPECT_EQ(native_->AdImage->sprite->texture->width, 8);
  EXPECT_TRUE(Logged("图片加载完成"));
  // The close area: sized, y measured downward, visible green in test mode.
  RectTransform* area = native_->AdCloseBtn->rectTransform();
  EXPECT_EQ(area->sizeDelta, (Vec2{80, 60}));
  EXPECT_EQ(area->anchoredPosition, (Vec2{10, -20}));
  EXPECT_EQ(native_->AdCloseBtn->color.a, 120.f);
  EXPECT_TRUE(native_->AdCloseIconBtn);

  RunSeconds(0.5);  // the showing tween settles
  EXPECT_TRUE(Tap("ADCanvasInfo.AdBtn"));
  EXPECT_EQ(Reports("reportAdClick"), std::vector<std::string>{"ad7"});
  EXPECT_TRUE(Tap("ADCanvasInfo.AdCloseBtn"));  // counts as a click: closeBgBtn
  // Nothing clears the recorded calls in this test, so the counts add up: one tap on the button,
  // one on the close area.
  EXPECT_EQ(Reports("reportAdClick").size(), 2u);
  EXPECT_TRUE(Tap("/AdCanvas/NativeAd/Card/Download"));
  EXPECT_EQ(Reports("startDownload"), std::vector<std::string>{"ad7"});
  EXPECT_TRUE(Tap("ADCanvasInfo.AdCloseIcon"));
  EXPECT_EQ(Reports("reportAdclose"), std::vector<std::string>{"ad7"});
  EXPECT_FALSE(Active("AdCanvas/NativeAd"));
  EXPECT_FALSE(native_->AdImage->sprite);  // reset
  // The id outlives the close.
  native_->clickNativeBtn();
  // Two taps before the close and this direct call, which still had an id to send.
  EXPECT_EQ(Reports("reportAdClick").size(), 3u);
}

TEST_F(NativeAdViewTest, EachLayoutCodeShowsItsGroupOrNothing) {
  const std::string pic = "\"" + Url("big.png") + "\"";
  struct Case {
    int type;
    // The raw content of imgUrlList: "\"\"" is one empty address, "" is no address at all.
    std::string urls;
    const char* group;  // shown group, or nullptr for none
    bool shown;
  };
  // The rows fix where the layouts differ. An empty address or an empty list keeps an image ad (2)
  // hidden, while the small layout shows with an empty address (107) but not with an empty list
  // (7). Type 5 and codes outside the known ones, such as 999 and -1, fall to the text layout,
  // which needs no picture. The three-picture layout refuses an empty list and also a fourth
  // address.
  const Case cases[] = {
      {3, pic, "ImageGroup", true},  {104, pic, "ImageGroup", true},
      {2, "\"\"", nullptr, false},   {2, "", nullptr, false},
      {6, pic, "VideoGroup", true},  {109, "\"\"", nullptr, false},
      {7, pic, "SmallGroup", true},  {107, "\"\"", "SmallGroup", true},
      {7, "", nullptr, false},       {5, "", "TextGroup", true},
      {105, pic, "TextGroup", true}, {999, pic, "TextGroup", true},
      {-1, "", "TextGroup", true},   {8, pic + "," + pic + "," + pic, "ThreeGroup", true},
      {108, "", nullptr, false},     {8, pic + "," + pic + "," + pic + "," + pic, nullptr, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.type) + " [" + k.urls + "]");
    // Each row starts from no recorded calls and a closed view; otherwise a row that expects
    // nothing would still see the ad of the row before.
    host().calls.clear();
    native_->onCallNativeClose();
    Deliver("callNaviteData", Record(k.type, k.urls));
    Settle();
    EXPECT_EQ(Active("AdCanvas/NativeAd"), k.shown);
    EXPECT_EQ(Reports("reportAdShow").size(), k.shown ? 1u : 0u);
    // TextGroup is not in this list, so a row that names it checks that all four picture groups
    // are off.
    for (const char* g : {"ImageGroup", "VideoGroup", "SmallGroup", "ThreeGroup"})
      if (k.shown) {
        EXPECT_EQ(Active(std::string("AdCanvas/NativeAd/Card/") + g), k.group && std::string(k.group) == g) << g;
      }
  }
  // Three pictures: the group's own image and every slot.
  native_->onCallNativeClose();
  // Two addresses fill slots 0 and 1 and the group's own image; slot 2 stays without a sprite.
  Deliver("callNaviteData", Record(8, pic + "," + pic));
  Settle();
  EXPECT_TRUE(native_->AdThreeImages[0]->sprite && native_->AdThreeImages[1]->sprite);
  EXPECT_FALSE(native_->AdThreeImages[2]->sprite);
  EXPECT_TRUE(native_->AdThreeGroup->GetComponent<Image>()->sprite);
}

TEST_F(NativeAdViewTest, RecordsThatAreNotForShowingLeaveTheViewEmptyOrHidden) {
  // A text ad has no picture to wait for, so it can be checked without Settle.
  Deliver("callNaviteData", Record(5, ""));
  ASSERT_TRUE(Active("AdCanvas/NativeAd"));
  // Another code: reset, so the visible ad stays but empty; nothing reported.
  Deliver("callNaviteData", R"({"code":500,"adList":[{"adId":"x","title":"T"}]})");
  EXPECT_TRUE(Active("AdCanvas/NativeAd"));
  EXPECT_EQ(native_->AdTitle->text, "");
  // Closed first, so that the empty list is seen to leave a hidden view hidden.
  native_->onCallNativeClose();
  ClearLog();
  Deliver("callNaviteData", R"({"code":200,"adList":[]})");
  EXPECT_TRUE(Logged("adList is empty", true));
  EXPECT_FALSE(Active("AdCanvas/NativeAd"));
  // The one report is from the text ad at the top; neither the code 500 record nor the empty list
  // added another.
  EXPECT_EQ(Reports("reportAdShow").size(), 1u);
  // Before any ad was shown here, the icon view's click has no id to send.
  iconView_->clickNativeBtn();
  EXPECT_TRUE(Reports("icon_reportAdClick").empty());
}

TEST_F(NativeAdViewTest, TextAndCloseAreaTapsCountAsClicksOnlyWhenTheRecordSaysSo) {
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    host().calls.clear();
    const std::string f = flag ? "true" : "false";
    Deliver("callNaviteData", Record(5, "",
                                     R"(,"config":{"isTextBtn":)" + f + R"(,"closeBgBtn":)" + f +
                                         R"(,"closeBtnWidth":120,"closeBtnHeight":120,"closePosX":0,"closePosY":0})"));
    // No picture is on its way, so only the showing tween has to settle before the taps.
    RunSeconds(0.5);
    EXPECT_TRUE(Tap("ADCanvasInfo.AdTextGroup"));
    EXPECT_TRUE(Tap("ADCanvasInfo.AdCloseBtn"));
    // With the flags set, the text tap and the close area tap each count: 2. Without them neither
    // does.
    EXPECT_EQ(Reports("reportAdClick").size(), flag ? 2u : 0u);
    // Both taps are logged under either flag, so a count of 0 means the taps arrived and were not
    // counted, not that they missed.
    EXPECT_TRUE(Logged("点击文字") && Logged("点击关闭"));
  }
}

TEST_F(NativeAdViewTest, AMegabyteTitleIsCutToWholeCharactersWithAnErrorLine) {
  // Each character is 3 bytes in UTF-8, which is what makes the remainder check below work.
  // Stopping about 1000 bytes short of 1 MiB leaves room for the JSON around the title, so the
  // message itself stays within what the host may send.
  std::string title;
  while (title.size() < (1u << 20) - 1000) title += "赛车";
  Deliver("callNaviteData", R"({"code":200,"adList":[{"adId":"long","creativeType":5,"title":")" + title + R"("}]})");
  EXPECT_EQ(Reports("reportAdShow"), std::vector<std::string>{"long"});
  const std::string& shown = native_->AdTitle->text;
  EXPECT_LE(shown.size(), kMaxAdTextBytes);
  EXPECT_EQ(shown.size() % 3, 0u);  // no character cut in half
  // The cut only drops the end: what is shown is an exact beginning of the title.
  EXPECT_EQ(shown, title.substr(0, shown.size()));
  EXPECT_TRUE(Logged("title of", true));
}

TEST_F(NativeAdViewTest, CloseAreaSizesAndOffsetsOutOfRangeAreKeptInsideTheView) {
  Deliver(
      "callNaviteData",
      Record(
          5, "",
          R"(,"config":{"closeBtnWidth":-50,"closeBtnHeight":2000000000,"closePosX":-2147483648,"closePosY":99999})"));
  RectTransform* area = native_->AdCloseBtn->rectTransform();
  // The limits come from the ad view's own size, so the expected values hold for whatever size the
  // layout gives it.
  const Vec2 view = dynamic_cast<RectTransform*>(native_->NativeAd->transform())->rect().size();
  EXPECT_EQ(area->sizeDelta.x, 0);
  EXPECT_EQ(area->sizeDelta.y, view.y);
  // x is held at minus the view's width. closePosY 99999 is first held at the view's height and
  // then turned negative, since the record measures y downward.
  EXPECT_EQ(area->anchoredPosition, (Vec2{-view.x, -view.y}));
  EXPECT_TRUE(Logged("closeBtnWidth -50", true));
  EXPECT_TRUE(Logged("closePosY 99999", true));
  EXPECT_EQ(Reports("reportAdShow").size(), 1u);
}

TEST_F(NativeAdViewTest, BadPictureAddressesAreErrorLinesAndTheAdStillClosesNormally) {
  // No scheme, no address at all, a local file, a name the server does not have, and a scheme
  // other than http: each fails in its own way but must end the same.
  for (const std::string& url : {std::string("pic.png"), std::string("not a url"), std::string("file:///etc/hostname"),
                                 Url("missing.png"), std::string("ftp://127.0.0.1/x.png")}) {
    SCOPED_TRACE(url);
    host().calls.clear();
    ClearLog();
    Deliver("callNaviteData", Record(2, "\"" + url + "\""));
    Settle();
    EXPECT_TRUE(Logged("-----------------", true));
    EXPECT_FALSE(native_->AdImage->sprite);
    // The showing is reported even though the picture failed, so the report does not depend on the
    // download.
    EXPECT_EQ(Reports("reportAdShow").size(), 1u);
    native_->onNativeClose();
    EXPECT_EQ(Reports("reportAdclose").size(), 1u);
  }
}

TEST_F(NativeAdViewTest, AViewDestroyedBeforeItsPictureArrivesIsNeverTouched) {
  Deliver("callNaviteData", Record(2, "\"" + Url("big.png") + "\""));
  Deliver("callIconNaviteData", Record(2, "\"" + Url("icon.png") + "\""));
  // Both views go while their downloads may still be running, so the results come back to owners
  // that no longer exist.
  engine().Destroy(view_);
  engine().Destroy(icon_);
  Settle();  // under the address sanitizer a touch would be a finding
  // The downloads still run to their end and leave the queue, with no view left to take them.
  EXPECT_EQ(engine().Facility<PictureDownloads>().pending(), 0u);
  EXPECT_FALSE(engine().FindObjectOfType<ADCanvasInfo>(true));
}

TEST(IconPlacement, EveryCornerAndEdgeWithOffsetsAndScreenLimits) {
  struct Case {
    const char* h;
    const char* v;
    int hn, vn;
    // anchor is the point of the screen as a fraction from the bottom left, pos the icon's centre
    // measured from it.
    Vec2 anchor, pos;
  };
  const Vec2 size{100, 60}, screen{1920, 1080};
  // At an edge half the icon's size is added to the offset, and the sum points inward: right 10
  // gives -(10 + 50) = -60, bottom 20 gives 20 + 30 = 50. Away from the edges the offset is used
  // as it is. The result is then limited in size to the screen less half the icon: 1920 - 50 =
  // 1870 and 1080 - 30 = 1050, whichever sign it has.
  const Case cases[] = {
      {"right", "bottom", 10, 20, {1, 0}, {-60, 50}},
      {"left", "top", 10, 20, {0, 1}, {60, -50}},
      {"left", "bottom", 0, 0, {0, 0}, {50, 30}},
      {"right", "top", 5, 5, {1, 1}, {-55, -35}},
      {"left", "middle", 10, -7, {0, 0.5f}, {60, -7}},
      {"Right", "", 10, 20, {0.5f, 0.5f}, {10, 20}},  // only the exact words name an edge
      {"centre", "top", -30, 0, {0.5f, 1}, {-30, -30}},
      {"left", "top", 100000, 100000, {0, 1}, {1870, -1050}},  // kept on screen
      {"right", "bottom", 100000, -100000, {1, 0}, {-1870, -1050}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.h) + "/" + k.v);
    ZantIconAd icon;
    icon.horizontal = k.h;
    icon.vertical = k.v;
    icon.horizontal_num = k.hn;
    icon.vertical_num = k.vn;
    IconPlacement p = positionAssay(icon, size, screen);
    EXPECT_EQ(p.anchor, k.anchor);
    EXPECT_EQ(p.position, k.pos);
  }
}

TEST_F(NativeAdViewTest, IconAdsShowTheMiniIconOrTheSmallLayoutWhereTheRecordPlacesThem) {
  const std::string place =
      R"(,"icon":{"type":2,"horizontal":"right","vertical":"bottom","horizontal_num":10,"vertical_num":20})";
  // The mini icon takes the item's icon address, else the first picture.
  Deliver("callIconNaviteData", Record(2, "\"" + Url("big.png") + "\"", place));
  Settle();
  EXPECT_TRUE(Active("AdIconCanvas/SafeArea/Mini"));
  EXPECT_FALSE(Active("AdIconCanvas/SafeArea/Native"));
  ASSERT_TRUE(iconView_->Icon_miniAdImage->sprite);
  // The record names no icon address, so the 8 pixel wide first picture is used.
  EXPECT_EQ(iconView_->Icon_miniAdImage->sprite->texture->width, 8);
  auto* mini = dynamic_cast<RectTransform*>(iconView_->Icon_miniAD->transform());
  EXPECT_EQ(mini->anchorMin, (Vec2{1, 0}));
  // The same sum as in the placement table, with half a side of 100 for the mini icon: -(10 + 100)
  // and 20 + 100.
  EXPECT_EQ(mini->anchoredPosition, (Vec2{-110, 120}));
  EXPECT_EQ(Reports("icon_reportAdShow"), std::vector<std::string>{"ad7"});
  RunSeconds(0.5);
  EXPECT_TRUE(Tap("ADCanvasIconInfo.Icon_miniAdImage"));
  EXPECT_EQ(Reports("icon_reportAdClick"), std::vector<std::string>{"ad7"});

  // Any other type: the small native layout inside the icon view.
  Deliver("callIconNaviteData",
          Record(7, "\"" + Url("icon.png") + "\"", R"(,"icon":{"type":1,"horizontal":"left","vertical":"top"})"));
  Settle();
  // The view was still showing the mini icon; the new record must switch it off as well as bring
  // up the other layout.
  EXPECT_FALSE(Active("AdIconCanvas/SafeArea/Mini"));
  EXPECT_TRUE(Active("AdIconCanvas/SafeArea/Native/SmallGroup"));
  EXPECT_TRUE(iconView_->Icon_AdSmallImage->sprite);
  EXPECT_EQ(iconView_->Icon_AdTitle->text, "Fast cars");
  RunSeconds(0.5);
  EXPECT_TRUE(Tap("ADCanvasIconInfo.Icon_AdCloseIcon"));
  EXPECT_EQ(Reports("icon_reportAdclose"), std::vector<std::string>{"ad7"});
  EXPECT_FALSE(Active("AdIconCanvas/SafeArea"));
  // The host shows and hides the whole view (exactly "true" shows it).
  Deliver("IconSetActive", "true");
  EXPECT_TRUE(Active("AdIconCanvas/SafeArea"));
  Deliver("hideIconNavite");
  EXPECT_FALSE(Active("AdIconCanvas/SafeArea"));
  // The one report is from the tap on the close icon above.
  EXPECT_EQ(Reports("icon_reportAdclose").size(), 1u);  // withdrawn, not reported
}

TEST_F(NativeAdViewTest, TheNativeCanvasFitsLandscapeAndPortraitScreens) {
  for (auto [w, h, ref, match] : {std::tuple{1280, 720, Vec2{1024, 576}, 1.f}, {720, 1280, Vec2{576, 1024}, 0.f}}) {
    // The screen size is set before the canvas is built, because the scaler is read straight
    // afterwards with no frame in between.
    engine().screen().width = w;
    engine().screen().height = h;
    GameObject* v = engine().resources().Instantiate("UI/AdCanvas");
    auto* scaler = v->GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, ref);
    EXPECT_EQ(scaler->matchWidthOrHeight, match);
    // Removed at once, so that the canvas for one screen shape is gone before the next is built.
    engine().DestroyImmediate(v);
  }
}

}  // namespace
}  // namespace racer
