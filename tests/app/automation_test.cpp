// The automation interface's targets and commands, through the fixture.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <streambuf>

#include "app/automation.h"
#include "engine/engine.h"
#include "engine/fieldio.h"
#include "engine/json_limits.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "support/world.h"

namespace racer {
namespace {

// Sends JSON commands to the automation interface, as an outside tool would, and checks the
// replies and what they changed in the engine. Board exists only for these tests: it offers one
// registered field of each kind a target can name, and AutomationTest hangs it on a small canvas
// with a button and three slots. StoreSession builds its own engine and session instead, so that a
// test can first damage the stored file or later lock it. The line reader, the host event line and
// the clock arithmetic are called directly.
class Board : public Component {
  RACER_CLASS(Board, Component)
  Ref<Button> okBtn;
  std::vector<Ref<GameObject>> slots;
  int32_t count = 7;
  std::vector<std::string> names{"a", "b"};
  static bool flag;
};
bool Board::flag = true;
// The names given here are the ones the targets use, as in "Board.okBtn"; flag goes in as a static
// because it belongs to no instance.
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
    // Counts real clicks, so a tap command is judged by what the button did and not only by its
    // reply.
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
  // A target begins with a component's class or, after a slash, a path from the root. From there
  // ".name" reads a field, "[i]" takes a list element, "#i" the child with that index and "/name"
  // the child with that name. A reference leads to its node, a plain field to its value.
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
  // The indexes lie just or far outside: there are three slots, so [3] is one too many, and Ok has
  // a single child, so #5 finds none. "Board.count#0" asks for a child of a number.
  for (const char* t : {"Nope", "Board.nope", "Board.slots[3]", "Board.slots[x]", "Board.okBtn#5",
                        "Board.okBtn/Nobody", "/Nowhere", "Board.count#0", ""}) {
    auto r = Command({{"cmd", "query"}, {"target", t}});
    // The default is true, so a reply without any "ok" fails the test too.
    EXPECT_FALSE(r.value("ok", true)) << t;
    EXPECT_FALSE(r.value("error", "").empty()) << t;
  }
  EXPECT_FALSE(Command({{"cmd", "launch"}}).value("ok", true));
  // Text where a number or a time is needed is refused; it is not read as 0.
  EXPECT_FALSE(Command({{"cmd", "step"}, {"frames", "many"}}).value("ok", true));
  EXPECT_FALSE(Command({{"cmd", "clock"}, {"set", "yesterday"}}).value("ok", true));
  EXPECT_FALSE(Command({{"cmd", "screenshot"}, {"file", "/tmp/x.png"}}).value("ok", true));
}

TEST_F(AutomationTest, TapSetAndInputCommandsRunOneFrame) {
  uint64_t f = engine().time().frameCount;
  auto r = Command({{"cmd", "tap"}, {"target", "Board.okBtn"}});
  EXPECT_TRUE(r.value("ok", false));
  EXPECT_EQ(clicks, 1);
  // The tap ran exactly one frame, so a script can count frames across its commands.
  EXPECT_EQ(engine().time().frameCount, f + 1);
  r = Command({{"cmd", "key"}, {"key", "Escape"}, {"action", "down"}});
  EXPECT_TRUE(r.value("ok", false));
  // The key is still held after the command's frame, because no "up" has been sent.
  EXPECT_TRUE(engine().input().GetKey("Escape"));
  r = Command({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", -1}});
  EXPECT_FLOAT_EQ(engine().input().GetAxis("Horizontal"), -1);
  r = Command({{"cmd", "state"}});
  EXPECT_EQ(r["now"], "2026-12-23T10:00:00");  // the clock moves by --dt per frame: still within the second
  EXPECT_EQ(r["frame"], engine().time().frameCount);
}

// Headless, the figures are the game's own frame and the process; nothing
// is drawn, so there are no draw calls and no GPU to wait for.
TEST_F(AutomationTest, StatsGiveTheFramesFiguresAndTheProcesssMemory) {
  // Some frames have to run first, so that there is a frame time to report.
  EXPECT_TRUE(Command({{"cmd", "step"}, {"frames", 5}}).value("ok", false));
  auto r = Command({{"cmd", "stats"}});
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  for (const char* key : {"fps", "frameMs", "gpuWaitMs", "drawCalls", "triangles", "textureBytes", "rssBytes"})
    EXPECT_TRUE(r.contains(key) && r[key].is_number()) << key << " in " << r.dump();
  EXPECT_GT(r["frameMs"].get<double>(), 0.0);
  EXPECT_EQ(r["gpuWaitMs"].get<double>(), 0.0);
  EXPECT_EQ(r["drawCalls"].get<int>(), 0);
  EXPECT_GT(r["rssBytes"].get<int64_t>(), 1 << 20);
  EXPECT_TRUE(r["memory"].contains("audio"));
}

}  // namespace
}  // namespace racer

namespace racer {
namespace {

TEST(HostEventLine, BytesThatAreNotUtf8StillMakeALine) {
  // The bytes FF and FE occur nowhere in UTF-8, and the JSON library's dump throws on them by
  // default; HostEvent has to get past that, or the event would be lost.
  std::string line = HostEvent("ADShowAlert", std::string("bad \xff\xfe text"));
  // With exceptions off, a bad line comes back as a discarded value, which the next check can
  // report together with the line.
  auto j = nlohmann::json::parse(line, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << line;
  EXPECT_EQ(j["method"], "ADShowAlert");
}

}  // namespace
}  // namespace racer

namespace racer {
namespace {

TEST_F(AutomationTest, HugeUnsignedNumbersAreRejectedNotWrapped) {
  // 2^64 - 1, the largest unsigned 64-bit number; turned into a signed one it would become -1 and
  // look like a valid value.
  nlohmann::json huge = nlohmann::json::parse("18446744073709551615");
  auto r = Command({{"cmd", "prefs"}, {"set", {{"ParvexCoins", huge}}}});
  EXPECT_FALSE(r.value("ok", true)) << r.dump();
  // The refused value left no key behind.
  EXPECT_FALSE(engine().prefs().HasKey("ParvexCoins"));
  EXPECT_FALSE(Command({{"cmd", "step"}, {"frames", huge}}).value("ok", true));

  const FieldInfo* count = Board::StaticClass().FindField("count");
  std::string error;
  EXPECT_FALSE(WriteField(board, *count, huge, RefResolver{}, error));
  // A refused write leaves the field as it was.
  EXPECT_EQ(board->count, 7);
  // A negative number that fits is taken, so the check is about range, not sign.
  EXPECT_TRUE(WriteField(board, *count, nlohmann::json(-5), RefResolver{}, error));
  EXPECT_EQ(board->count, -5);
}

}  // namespace
}  // namespace racer

namespace racer {
namespace {

// Hands out `size` bytes of '[' and then a newline and a short command,
// without ever holding more than one small chunk.
class FloodBuf : public std::streambuf {
 public:
  explicit FloodBuf(size_t size) : left_(size) {}

 protected:
  // The stream calls this whenever its buffer is used up. It hands out the flood in chunks of at
  // most 64 KiB, then the tail once, then the end of input; for 100 MiB that makes 1600 chunks.
  int_type underflow() override {
    if (left_ > 0) {
      size_t n = std::min(left_, sizeof(chunk_));
      std::fill_n(chunk_, n, '[');
      left_ -= n;
      setg(chunk_, chunk_, chunk_ + n);
    } else if (!tailSent_) {
      tailSent_ = true;
      // The - 1 leaves out the zero byte that ends the literal.
      setg(tail_, tail_, tail_ + sizeof(tail_) - 1);
    } else {
      return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  size_t left_;
  bool tailSent_ = false;
  char chunk_[1 << 16];
  // The size is taken from a second copy of the text, so both copies must be changed together. The
  // leading newline ends the flood's line, and the command after it is a line of its own.
  char tail_[sizeof("\n{\"cmd\":\"state\"}\n")] = "\n{\"cmd\":\"state\"}\n";
};

TEST(AutomationLines, AHundredMegabyteLineIsSkippedWithoutBeingHeld) {
  FloodBuf flood(100u << 20);
  std::istream in(&flood);
  std::string line;
  bool tooLong = false;
  // A line that is too long still returns true, with tooLong set and the text empty; false is kept
  // for the end of the input.
  ASSERT_TRUE(ReadBoundedLine(in, line, tooLong));
  EXPECT_TRUE(tooLong);
  EXPECT_TRUE(line.empty());
  // An empty string can still own a large buffer, so the capacity is what shows that the line was
  // not collected.
  EXPECT_LE(line.capacity(), kMaxMessageBytes);
  // Reading goes on right after the long line's newline, and tooLong is set back.
  ASSERT_TRUE(ReadBoundedLine(in, line, tooLong));
  EXPECT_FALSE(tooLong);
  EXPECT_EQ(line, R"({"cmd":"state"})");
  EXPECT_FALSE(ReadBoundedLine(in, line, tooLong));
}

TEST(AutomationLines, ALineOfExactlyTheLimitIsKeptAndALastLineNeedsNoNewline) {
  std::string exact(kMaxMessageBytes, 'x');
  // Three lines: one at the limit, one a single byte over it, and one that ends with the input.
  std::istringstream in(exact + "\n" + exact + "x\nlast");
  std::string line;
  bool tooLong = false;
  ASSERT_TRUE(ReadBoundedLine(in, line, tooLong));
  EXPECT_FALSE(tooLong);
  EXPECT_EQ(line.size(), kMaxMessageBytes);
  ASSERT_TRUE(ReadBoundedLine(in, line, tooLong));
  EXPECT_TRUE(tooLong);
  ASSERT_TRUE(ReadBoundedLine(in, line, tooLong));
  EXPECT_EQ(line, "last");
}

}  // namespace
}  // namespace racer

namespace fs = std::filesystem;

namespace racer {
namespace {

// An engine and a session of our own, so the store can be prepared before
// the engine opens it.
class StoreSession : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    dir_ = fs::temp_directory_path() / ("racer-auto-store-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The session works on the engine, so it goes first; the engine then lets go of its store
    // before the folder is deleted.
    session_.reset();
    engine_.reset();
    fs::remove_all(dir_);
  }
  void Start() {
    // The engine and the session share this one clock, so a clock command moves the time the
    // engine sees.
    clock_ = std::make_shared<ManualClock>(DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
    EngineConfig cfg;
    cfg.dataDir = dir_.string();
    cfg.clock = clock_;
    engine_ = std::make_unique<Engine>(cfg);
    // The callback collects every output line, log events and replies alike, in the order they are
    // sent.
    session_ = std::make_unique<AutomationSession>(*engine_, *clock_, 1.0 / 60.0,
                                                   [this](const std::string& l) { lines.push_back(nlohmann::json::parse(l)); });
  }
  nlohmann::json Cmd(const nlohmann::json& c) {
    lines.clear();
    session_->Handle(c.dump());
    // Log events raised while the command runs come before its reply, so the reply is the last
    // line.
    return lines.back();
  }
  // Level and text must match in the same event; the text may be any part of the message.
  bool SawLog(const std::string& level, const std::string& text) const {
    for (auto& l : lines)
      if (l.value("event", "") == "log" && l.value("level", "") == level &&
          l.value("text", "").find(text) != std::string::npos)
        return true;
    return false;
  }
  fs::path dir_;
  std::shared_ptr<ManualClock> clock_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AutomationSession> session_;
  std::vector<nlohmann::json> lines;
};

TEST_F(StoreSession, TheStoresStartEventsAreLogEventsOfTheStream) {
  // 5000 bytes that are no SQLite database. The unnamed stream closes at the end of the statement,
  // so the file is complete before Start opens it.
  std::ofstream(dir_ / "prefs.sqlite", std::ios::binary) << std::string(5000, 'Z');
  Start();
  EXPECT_TRUE(SawLog("error", "moved it to"));
  EXPECT_TRUE(SawLog("info", "prefs: opened"));
}

TEST_F(StoreSession, ASaveThatFailsIsAnErrorReplyAndTheValueIsKept) {
  Start();
  ASSERT_TRUE(Cmd({{"cmd", "prefs"}, {"set", {{"Coins", 10}}}}).value("ok", false));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "prefs.sqlite").c_str(), &other), SQLITE_OK);
  // A second connection takes the whole database for itself, so the engine's saves cannot get
  // their lock until the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto r = Cmd({{"cmd", "prefs"}, {"set", {{"Coins", 20}}}});
  EXPECT_FALSE(r.value("ok", true)) << r.dump();
  EXPECT_TRUE(SawLog("error", "save to"));
  EXPECT_FALSE(Cmd({{"cmd", "quit"}}).value("ok", true));  // the save at quit fails too
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The failed save did not undo the change: memory holds 20 while the file still had 10.
  EXPECT_EQ(engine_->prefs().GetInt("Coins"), 20);
  ASSERT_TRUE(engine_->prefs().Save());
  // A separate Prefs reads the file afresh, which proves that 20 has now reached the disk.
  EXPECT_EQ(Prefs((dir_ / "prefs.sqlite").string()).GetInt("Coins"), 20);
}

TEST(AutomationClock, ValuesOutsideTheRepresentableRangeAreRefused) {
  const DateTime now = DateTime::FromCivil(2026, 12, 23, 10, 0, 0);
  DateTime to;
  // From 2026, -3e11 seconds is about 9,500 years back and 2.6e11 about 8,200 years ahead, so both
  // just leave the years 1 to 9999. The larger values and the ones that are no finite number must
  // be caught before they are turned into an integer.
  for (double bad : {1e18, -1e18, 1e300, std::nan(""), std::numeric_limits<double>::infinity(),
                     -3e11 /* before year 1 */, 2.6e11 /* after 9999 */}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ClockAdd(now, bad, to));
  }
  // One day and half a second: the fraction is kept as 500 milliseconds.
  ASSERT_TRUE(ClockAdd(now, 86400.5, to));
  EXPECT_EQ(to.Iso(), "2026-12-24T10:00:00");
  EXPECT_EQ(to.millisecond, 500);
  // The first moment of year 1 is still allowed; a millisecond earlier, below, is not.
  ASSERT_TRUE(ClockAdd(DateTime::FromCivil(1, 1, 1, 0, 0, 1), -1, to));
  EXPECT_EQ(to.Iso(), "0001-01-01T00:00:00");
  EXPECT_FALSE(ClockAdd(to, -0.001, to));
  // 58 + 1.5 gives 59.5 seconds, the last second of the range; the text form leaves out the
  // fraction.
  ASSERT_TRUE(ClockAdd(DateTime::FromCivil(9999, 12, 31, 23, 59, 58), 1.5, to));
  EXPECT_EQ(to.Iso(), "9999-12-31T23:59:59");

  DateTime year0;
  // The parser accepts year 0, so setting the clock needs the range check as well as a successful
  // parse.
  ASSERT_TRUE(DateTime::ParseIso("0000-06-01T00:00:00", year0));
  EXPECT_FALSE(ClockInRange(year0));
  EXPECT_TRUE(ClockInRange(now));
}

TEST_F(AutomationTest, ClockCommandsOutsideTheRangeAreErrorRepliesAndLeaveTheClock) {
  const std::string before = Command({{"cmd", "state"}})["now"];
  for (const nlohmann::json& c : {nlohmann::json{{"cmd", "clock"}, {"add", 1e18}},
                                  nlohmann::json{{"cmd", "clock"}, {"add", -1e18}},
                                  nlohmann::json{{"cmd", "clock"}, {"set", "0000-01-01T00:00:00"}}}) {
    SCOPED_TRACE(c.dump());
    EXPECT_FALSE(Command(c).value("ok", true));
  }
  EXPECT_EQ(Command({{"cmd", "state"}})["now"], before);
  // After the refusals a valid step still works, and from the old time: 10:00 less 3600 seconds is
  // 09:00.
  EXPECT_EQ(Command({{"cmd", "clock"}, {"add", -3600}})["now"], "2026-12-23T09:00:00");
}

}  // namespace
}  // namespace racer
