// Log lines: listeners get them as written, mark-up included; the terminal
// shows them with time and level and without the mark-up.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace racer {
namespace {

// Runs each MarkupCase through Log::StripMarkup as a test of its own, then checks a finished
// terminal line and what a listener receives for the same kind of text. Together they pin down
// that mark-up is taken out on the way to the terminal and not before.
struct MarkupCase {
  const char* in;
  const char* shown;
};

class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, TerminalTextWithoutTags) { EXPECT_EQ(Log::StripMarkup(GetParam().in), GetParam().shown); }

// In the first case the spaces just inside the tags go along with them, while the third case,
// which has no tags, keeps its outer spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, Markup,
    ::testing::Values(
        MarkupCase{"<color=#005aff> ============== Cell: onReady , parame:  ============ </color>",
                   "============== Cell: onReady , parame:  ============"},
        MarkupCase{"<b>bold</b> and <i>slanted</i> at <size=20>20</size>", "bold and slanted at 20"},
        MarkupCase{"  no tags keep their spaces  ", "  no tags keep their spaces  "},
        // Not mark-up: comparisons, unknown names, a tag never closed.
        MarkupCase{"a < b and c > d", "a < b and c > d"}, MarkupCase{"<none> stays", "<none> stays"},
        MarkupCase{"</color=x> is no closing tag", "</color=x> is no closing tag"},
        MarkupCase{"cut <color=#fff", "cut <color=#fff"},
        MarkupCase{"接受到调用命令================>", "接受到调用命令================>"},
        MarkupCase{"<color=red></color>", ""}));

TEST(TerminalLine, TimeLevelAndPlainText) {
  auto when = std::chrono::system_clock::now();
  // Only the shape of the time is checked, since its digits depend on the clock. The two spaces
  // after info pad it to the width of error, so the texts line up.
  std::regex info(R"(^\d\d:\d\d:\d\d\.\d{3} info  Cell: onReady$)");
  EXPECT_TRUE(std::regex_match(Log::TerminalLine(LogLevel::Info, "<color=#005aff> Cell: onReady </color>", when), info));
  std::regex error(R"(^\d\d:\d\d:\d\d\.\d{3} error no template UI/X$)");
  EXPECT_TRUE(std::regex_match(Log::TerminalLine(LogLevel::Error, "no template UI/X", when), error));
}

TEST(TerminalLine, ListenersKeepTheMarkup) {
  std::vector<std::string> seen;
  // The listener writes to the local seen by reference, so it is removed by its id before the test
  // ends.
  int id = Log::AddListener([&](LogLevel, const std::string& t) { seen.push_back(t); });
  Log::Info("<color=#fbff00> ============== Cell: onChannelInfo , parame:  ============ </color>");
  Log::RemoveListener(id);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "<color=#fbff00> ============== Cell: onChannelInfo , parame:  ============ </color>");
}

}  // namespace
}  // namespace racer
