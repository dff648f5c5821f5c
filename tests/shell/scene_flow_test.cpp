// Scene flow: the start panel's bar into the menu, the loading scenes, and
// the asset-pack loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/resources.h"
#include "shell/asset_pack.h"
#include "shell/load_from_file_example.h"
#include "shell/load_panel.h"
#include "shell/msg_panel.h"
#include "shell/start_panel.h"
#include "shell_world.h"

namespace racer {
namespace {
namespace fs = std::filesystem;

// Follows the game from scene to scene: the start bar into the menu, the two loading scenes into
// their targets, and the pack loader into the menu. Each path is driven by waits that enclose an
// expected moment, such as a bar filling after about 1 s or a panel fading out in 0.5 s. ReachMenu
// comes first wherever a test must begin from a running game. The pack tests also write folders to
// the data directory and answer the loader's path query in the host's place.
class SceneFlow : public ShellWorld {
 protected:
  bool Registered(const std::string& key) {
    auto& order = ui().panelOrder;
    return std::find(order.begin(), order.end(), key) != order.end();
  }
  // Into the menu the way a player gets there.
  void ReachMenu() {
    StartGame();
    // Covers the bar's second and the start panel's 0.5 s fade-out, with some margin.
    RunSeconds(1.8);
    // A fatal assertion in a helper returns from the helper only, so the calling test still goes
    // on after a failure here.
    ASSERT_EQ(engine().sceneName(), "MainMenu");
  }
};

class StartBar : public SceneFlow, public ::testing::WithParamInterface<float> {};

TEST_P(StartBar, FillsInAboutASecondOfRealTimeThenLeadsToTheMenu) {
  StartGame();
  StartPanel* start = ui().GetPanel<StartPanel>();
  ASSERT_NE(start, nullptr);
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
  // Applied after the start panel is up and the scale was seen to be 1, so the parameter affects
  // only the filling of the bar.
  engine().time().timeScale = GetParam();
  RunSeconds(0.9);
  EXPECT_EQ(engine().sceneName(), "StartScene");
  EXPECT_LT(start->slider->value(), 1);
  // The two waits put the change of scene between 0.9 s and 1.15 s, the same with time running or
  // stopped.
  RunSeconds(0.25);
  EXPECT_EQ(engine().sceneName(), "MainMenu");
  EXPECT_TRUE(start->closing) << "the start panel fades out over the new scene";
  RunSeconds(0.6);
  EXPECT_FALSE(Registered("StartPanel"));
  EXPECT_EQ(ui().GetPanel<StartPanel>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(RunningAndPaused, StartBar, ::testing::Values(1.0f, 0.0f));

struct LoadingCase {
  const char* scene;
  const char* target;
};

class LoadingScene : public SceneFlow, public ::testing::WithParamInterface<LoadingCase> {};

// Sets up the state of a paused drive, enters the loading scene and follows it to its target,
// checking panels, time scale and host calls on the way.
TEST_P(LoadingScene, ResetsTimeClearsTheDriveAndMenuPanelsAndLoadsItsTarget) {
  ReachMenu();
  // Stand-ins registered under the four names a loading scene clears.
  const std::vector<std::string> cleared = {"PausePanel", "MainPanel", "LevelPanel", "GamePanel"};
  std::vector<Ref<BasePanel>> standIns;
  for (auto& key : cleared) {
    ui().HidePanel(key);  // a real one the menu may have shown
    RunSeconds(0.6);
    GameObject* go = engine().resources().Instantiate("UI/MsgPanel", ui().canvasTrans.get());
    auto* p = go->GetComponent<MsgPanel>();
    // Registered by hand in both the dictionary and the order list, since ShowPanel would file the
    // instance under its class name.
    ui().panelDic[key] = Ref<BasePanel>(p);
    ui().panelOrder.push_back(key);
    standIns.emplace_back(p);
  }
  MsgPanel* kept = ui().ShowPanel<MsgPanel>();
  engine().time().timeScale = 0;  // the pause panel was open
  // Drops the calls made by the menu and by the panel just shown, so the placements checked below
  // begin with the loading scene.
  host().Clear();

  engine().LoadScene(GetParam().scene);
  RunFrames(2);
  EXPECT_FLOAT_EQ(engine().time().timeScale, 1);
  LoadPanel* load = ui().GetPanel<LoadPanel>();
  ASSERT_NE(load, nullptr);
  for (auto& p : standIns) EXPECT_TRUE(p->closing);
  EXPECT_FALSE(kept->closing) << "only the four named panels go";

  // Past the 0.5 s fade-outs but short of the full bar, so the panels are gone while the loading
  // scene is still current.
  RunSeconds(0.6);
  for (auto& key : cleared) EXPECT_FALSE(Registered(key)) << key;
  EXPECT_EQ(engine().sceneName(), GetParam().scene);
  RunSeconds(0.6);
  EXPECT_EQ(engine().sceneName(), GetParam().target) << "the bar is full after about 1 s";
  EXPECT_TRUE(load->closing);
  RunSeconds(0.6);
  EXPECT_FALSE(Registered("LoadPanel"));
  // The target scene's own screens may add placements after these.
  std::vector<Call> ads = Calls({"ADShowNative"});
  // Keeps at most the first three calls. Taking the minimum matters: a plain resize to 3 would pad
  // a shorter list with empty entries.
  ads.resize(std::min<size_t>(ads.size(), 3));
  EXPECT_EQ(ads, (std::vector<Call>{{"ADShowNative", "106"}, {"ADShowNative", "102"}, {"ADShowNative", "144"}}))
      << "AdHome when shown, AdLoad when the bar starts, AdLoadEnd when it ends";
}

INSTANTIATE_TEST_SUITE_P(Both, LoadingScene,
                         ::testing::Values(LoadingCase{"LoadScene", "Game"}, LoadingCase{"LoadHomeScene", "MainMenu"}),
                         [](const auto& i) { return std::string(i.param.scene); });

TEST_F(SceneFlow, TheLoadingBarCompletesWhenStartedAtTimeScaleZero) {
  SetUpShell();
  engine().time().timeScale = 0;
  int ran = 0;
  // The callback counts its runs: none at 0.95 s, one at 1.15 s, and still one after the panel has
  // faded out.
  ui().ShowPanel<LoadPanel>()->GoMain([&] { ++ran; });
  RunSeconds(0.95);
  EXPECT_EQ(ran, 0);
  RunSeconds(0.2);
  EXPECT_EQ(ran, 1);
  RunSeconds(0.6);
  EXPECT_FALSE(Registered("LoadPanel"));
  EXPECT_EQ(ran, 1);
}

// ---- asset packs ------------------------------------------------------------------

class PackLoader : public SceneFlow {
 protected:
  void SetUp() override {
    SceneFlow::SetUp();
    packs_ = fs::path(dataDir()) / "packs";
    fs::create_directories(packs_);
  }
  // A pack folder with one template "UI/<probe>" and its manifest.
  fs::path MakePack(const std::string& name, const std::string& probe) {
    fs::path dir = packs_ / name;
    fs::create_directories(dir / "UI");
    std::ofstream(dir / "UI" / (probe + ".json")) << R"({"name": ")" << probe << R"("})";
    std::string err;
    // Written after the template, because the manifest describes the files present and a later
    // change to them makes the loader refuse the pack.
    EXPECT_TRUE(WritePackManifest(dir.string(), name, 1, err)) << err;
    return dir;
  }
  // Starts the game, moves to the loader's scene and answers its path query.
  Ref<LoadFromFileExample> RunLoader(const nlohmann::json& paths) {
    ReachMenu();
    engine().LoadScene("LoadFromFile");
    RunFrames(2);
    auto* loader = engine().FindObjectOfType<LoadFromFileExample>();
    // Not an ASSERT, since a fatal assertion cannot be used in a function that returns a value.
    EXPECT_NE(loader, nullptr);
    EXPECT_TRUE(Logged("加载AB包"));
    EXPECT_GE(host().Count("onAbPath"), 1);
    // The loader has asked for its paths by now; the answer is a JSON array in load order.
    Deliver("callAbPath", paths.dump());
    // Returned as a Ref because the loader disappears with its scene, after which the caller must
    // be able to see that it is gone.
    return Ref<LoadFromFileExample>(loader);
  }
  // Relative paths from the host are resolved against this folder.
  fs::path packs_;
};

TEST_F(PackLoader, FourPacksLoadWithAFillDisplayEachThenTheTargetScene) {
  for (int i = 1; i <= 4; ++i) MakePack("p" + std::to_string(i), "Probe" + std::to_string(i));
  // The third path is absolute and the others relative; both forms are accepted as long as they
  // lead into the packs folder.
  Ref<LoadFromFileExample> loader = RunLoader({"p1", "p2", (packs_ / "p3").string(), "p4"});
  ASSERT_TRUE(loader);
  // A pack completes in the frame after it is asked for. Take the cache
  // away while the third is under way, so the fourth waits and every fill
  // display can be watched to its end.
  PackCache& cache = PackCache::Get();
  // Steps one frame at a time to stop right after the second pack; the limit of 10 keeps a stuck
  // loader from hanging the test.
  for (int i = 0; i < 10 && cache.loaded().size() < 2; ++i) RunFrames(1);
  ASSERT_EQ(cache.loaded().size(), 2u);
  cache.SetReady(false);
  ClearLog();
  RunSeconds(0.5);
  // The third pack was already under way and still completes; the fourth finds the cache not ready
  // and has to wait.
  EXPECT_EQ(cache.loaded().size(), 3u);
  EXPECT_TRUE(Logged("加载失败")) << "logged while the cache is not ready";
  ASSERT_TRUE(loader);
  // Copied before the cache is ready again, because finishing the fourth pack loads the menu and
  // the loader goes with its scene.
  std::vector<float> fills = loader->fillValues;
  cache.SetReady(true);
  RunSeconds(0.1);

  // Each line holds the display's number, the pack count and the share reached: the third of 4
  // gives 3/4 = 0.75.
  for (const char* line : {"1 4 0.25", "2 4 0.5", "3 4 0.75", "4 4 1"}) EXPECT_EQ(CountLog(line), 1) << line;
  EXPECT_TRUE(Logged("AB包加载完成"));
  EXPECT_EQ(engine().sceneName(), "MainMenu");
  ASSERT_EQ(fills.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    float ratio = (i + 1) / 4.0f;
    EXPECT_GT(fills[i], ratio) << "display " << i + 1 << " runs until it passes its share";
    // A display stops at the first step beyond its share, so the second one ends above 0.5 and at
    // most 0.05 higher.
    EXPECT_LE(fills[i], ratio + 0.05f + 1e-4f) << "and stops right after";
  }
  EXPECT_EQ(cache.loaded().size(), 4u);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(engine().resources().HasTemplate("UI/Probe" + std::to_string(i)));
}

TEST_F(PackLoader, AnEmptyPathIsSkippedAndNoPathsMeansNothingHappens) {
  MakePack("p1", "Probe1");
  // One real pack beside the empty entry is enough to reach the menu, so the empty one neither
  // fails nor blocks the rest.
  RunLoader({"", "p1"});
  RunSeconds(0.5);
  EXPECT_EQ(engine().sceneName(), "MainMenu");

  // Starts the game afresh so that the second half is not affected by the pack and scene of the
  // first.
  Boot({});
  RunLoader(nlohmann::json::array());
  RunSeconds(0.5);
  EXPECT_EQ(engine().sceneName(), "LoadFromFile");
  // That would be a first display over a count of zero packs.
  EXPECT_FALSE(Logged("1 0"));
}

// One way for a pack to be refused. The function prepares whatever files the case needs and
// returns the path the host will report for it.
struct BadPack {
  const char* name;
  std::function<std::string(const fs::path& packs, const fs::path& outside)> make;  // returns the host path
};

class PackLoaderFails : public PackLoader, public ::testing::WithParamInterface<BadPack> {};

TEST_P(PackLoaderFails, AnErrorLineAndTheLoaderStopsForGood) {
  MakePack("good", "ProbeGood");
  MakePack("after", "ProbeAfter");
  fs::path outside = fs::path(dataDir()) / "elsewhere";
  fs::create_directories(outside / "UI");
  // Would appear as the template UI/Stray if a path leading outside the packs folder were loaded.
  std::ofstream(outside / "UI" / "Stray.json") << "{}";
  std::string bad = GetParam().make(packs_, outside);

  // The failing pack sits between two valid ones: the first shows that loading had begun, the last
  // that it did not resume.
  RunLoader({"good", bad, "after"});
  RunSeconds(1.0);
  EXPECT_TRUE(Logged("asset pack", true)) << "the error text is logged";
  EXPECT_FALSE(Logged("AB包加载完成"));
  EXPECT_EQ(engine().sceneName(), "LoadFromFile") << "the target scene is never loaded";
  EXPECT_EQ(PackCache::Get().loaded().size(), 1u) << "nothing after the failing pack";
  EXPECT_FALSE(engine().resources().HasTemplate("UI/ProbeAfter"));
  EXPECT_FALSE(engine().resources().HasTemplate("UI/Stray"));
}

// DotDotInside resolves to the valid pack "good" and is refused all the same, so the ".." itself
// is what the loader rejects there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackLoaderFails,
    ::testing::Values(
        BadPack{"ClimbsOut", [](const fs::path&, const fs::path&) { return std::string("../elsewhere"); }},
        BadPack{"DotDotInside", [](const fs::path& p, const fs::path&) { return (p / "good/../good").string(); }},
        BadPack{"AbsoluteOutside", [](const fs::path&, const fs::path& o) { return o.string(); }},
        BadPack{"LinkOut",
                [](const fs::path& p, const fs::path& o) {
                  std::string err;
                  // Gives the outside folder a matching manifest, so that the pack's location is
                  // the only ground left for refusing it.
                  WritePackManifest(o.string(), "stray", 1, err);
                  fs::create_directory_symlink(o, p / "link");
                  return std::string("link");
                }},
        BadPack{"Missing", [](const fs::path&, const fs::path&) { return std::string("nowhere"); }},
        BadPack{"NoManifest",
                [](const fs::path& p, const fs::path&) {
                  // The folder exists but is empty, which sets this case apart from Missing, where
                  // there is no folder.
                  fs::create_directories(p / "bare");
                  return std::string("bare");
                }},
        BadPack{"ChangedFile",
                [](const fs::path& p, const fs::path&) {
                  fs::create_directories(p / "torn" / "UI");
                  std::ofstream(p / "torn" / "UI" / "ProbeTorn.json") << R"({"name": "a"})";
                  std::string err;
                  WritePackManifest((p / "torn").string(), "torn", 1, err);
                  // Changes the file after its manifest was written. The new text has the same
                  // length as the old, so comparing sizes would not reveal the change.
                  std::ofstream(p / "torn" / "UI" / "ProbeTorn.json") << R"({"name": "b"})";
                  return std::string("torn");
                }},
        BadPack{"BrokenManifest",
                [](const fs::path& p, const fs::path&) {
                  fs::create_directories(p / "junk");
                  // The JSON breaks off inside a key, so parsing it fails.
                  std::ofstream(p / "junk" / "manifest.json") << "{\"format\": \"racer-pack\", \"vers";
                  return std::string("junk");
                }},
        BadPack{"OtherVersion",
                [](const fs::path& p, const fs::path&) {
                  fs::create_directories(p / "v2");
                  std::ofstream(p / "v2" / "a.txt") << "x";
                  std::string err;
                  // Passes 2 where the other packs pass 1, while the file itself agrees with the
                  // manifest.
                  WritePackManifest((p / "v2").string(), "v2", 2, err);
                  return std::string("v2");
                }}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace racer
