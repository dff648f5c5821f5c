// The automation interface's targets and commands, through the fixture.
#include <gtest/gtest.h>

#include "app/automation.h"
#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

class Board : public Component {
  RACER_CLASS(Board, Component)
  Ref<Button> okBtn;
  std::vector<Ref<GameObject>> slots;
  int32_t count = 7;
  std::vector<std::string> names{"a", "b"};
  static bool flag;
};
bool Board::flag = true;
RACER_REGISTER(Board, c.Field("okBtn", &Board::okBtn); c.Field("slots", &Board::slots);
               c.Field("count", &Board::count); c.Field("names", &Board::names); c.Static("flag", &Board::flag))

class AutomationTest : public World {
 protected:
  Board* board = nullptr;
  int clicks = 0;
  void SetUp() override {
    World::SetUp();
    GameObject* canvas = engine().CreateObject("Canvas", true);
    canvas->AddComponent<Canvas>();
    board = canvas->AddComponent<Board>();
    GameObject* ok = engine().CreateObject("Ok", true, canvas->transform());
    ok->AddComponent<Image>();
    ok->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    engine().CreateObject("Label", true, ok->transform())->AddComponent<Text>()->text = "OK";
    board->okBtn = ok->GetComponent<Button>();
    for (int i = 0; i < 3; ++i) board->slots.push_back(engine().CreateObject("Slot" + std::to_string(i), true, canvas->transform()));
    RunFrames(1);
  }
};

TEST_F(AutomationTest, TargetForms) {
  struct Case {
    const char* target;
    const char* path;  // expected node path, or null for a plain value
    nlohmann::json value;
  };
  const Case cases[] = {
      {"Board", "/Canvas", nullptr},
      {"Board.okBtn", "/Canvas/Ok", nullptr},
      {"Board.okBtn#0", "/Canvas/Ok/Label", nullptr},
      {"Board.okBtn/Label", "/Canvas/Ok/Label", nullptr},
      {"Board.slots[2]", "/Canvas/Slot2", nullptr},
      {"/Canvas/Ok#0", "/Canvas/Ok/Label", nullptr},
      {"Board.count", nullptr, 7},
      {"Board.names[1]", nullptr, "b"},
      {"Board.flag", nullptr, true},
  };
  for (const Case& c : cases) {
    auto r = Command({{"cmd", "query"}, {"target", c.target}});
    ASSERT_TRUE(r.value("ok", false)) << c.target << ": " << r.dump();
    if (c.path) EXPECT_EQ(r["node"]["path"], c.path) << c.target;
    else EXPECT_EQ(r["node"]["value"], c.value) << c.target;
  }
  EXPECT_EQ(Query("Board.okBtn/Label")["text"], "OK");
}

TEST_F(AutomationTest, BadTargetsAndCommandsAreErrorReplies) {
  for (const char* t : {"Nope", "Board.nope", "Board.slots[3]", "Board.slots[x]", "Board.okBtn#5",
                        "Board.okBtn/Nobody", "/Nowhere", "Board.count#0", ""}) {
    auto r = Command({{"cmd", "query"}, {"target", t}});
    EXPECT_FALSE(r.value("ok", true)) << t;
    EXPECT_FALSE(r.value("error", "").empty()) << t;
  }
  EXPECT_FALSE(Command({{"cmd", "launch"}}).value("ok", true));
  EXPECT_FALSE(Command({{"cmd", "step"}, {"frames", "many"}}).value("ok", true));
  EXPECT_FALSE(Command({{"cmd", "clock"}, {"set", "yesterday"}}).value("ok", true));
  EXPECT_FALSE(Command({{"cmd", "screenshot"}, {"file", "/tmp/x.png"}}).value("ok", true));
}

TEST_F(AutomationTest, TapSetAndInputCommandsRunOneFrame) {
  uint64_t f = engine().time().frameCount;
  auto r = Command({{"cmd", "tap"}, {"target", "Board.okBtn"}});
  EXPECT_TRUE(r.value("ok", false));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(engine().time().frameCount, f + 1);
  r = Command({{"cmd", "key"}, {"key", "Escape"}, {"action", "down"}});
  EXPECT_TRUE(r.value("ok", false));
  EXPECT_TRUE(engine().input().GetKey("Escape"));
  r = Command({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", -1}});
  EXPECT_FLOAT_EQ(engine().input().GetAxis("Horizontal"), -1);
  r = Command({{"cmd", "state"}});
  EXPECT_EQ(r["now"], "2026-12-23T10:00:00");  // the clock moves by --dt per frame: still within the second
  EXPECT_EQ(r["frame"], engine().time().frameCount);
}

}  // namespace
}  // namespace racer

namespace racer {
namespace {

TEST(HostEventLine, BytesThatAreNotUtf8StillMakeALine) {
  std::string line = HostEvent("ADShowAlert", std::string("bad \xff\xfe text"));
  auto j = nlohmann::json::parse(line, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << line;
  EXPECT_EQ(j["method"], "ADShowAlert");
}

}  // namespace
}  // namespace racer

namespace racer {
namespace {

TEST_F(AutomationTest, HugeUnsignedNumbersAreRejectedNotWrapped) {
  nlohmann::json huge = nlohmann::json::parse("18446744073709551615");
  auto r = Command({{"cmd", "prefs"}, {"set", {{"ParvexCoins", huge}}}});
  EXPECT_FALSE(r.value("ok", true)) << r.dump();
  EXPECT_FALSE(engine().prefs().HasKey("ParvexCoins"));
  EXPECT_FALSE(Command({{"cmd", "step"}, {"frames", huge}}).value("ok", true));

  const FieldInfo* count = Board::StaticClass().FindField("count");
  std::string error;
  EXPECT_FALSE(WriteField(board, *count, huge, RefResolver{}, error));
  EXPECT_EQ(board->count, 7);
  EXPECT_TRUE(WriteField(board, *count, nlohmann::json(-5), RefResolver{}, error));
  EXPECT_EQ(board->count, -5);
}

}  // namespace
}  // namespace racer
