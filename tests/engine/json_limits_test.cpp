// The depth-limited reader every outside JSON goes through.
#include "engine/json_limits.h"

#include <gtest/gtest.h>

namespace racer {
namespace {

// Checks ParseJsonLimited by the value it returns and the message it leaves in error: a discarded
// value with a message on failure, an empty message on success. Nested writes depth openers and
// then as many closers, so Nested(2) gives [[]], valid JSON exactly two levels deep.
std::string Nested(size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonLimits, DepthIsCheckedWhileParsingAndTheErrorNamesTheLimit) {
  std::string error;
  auto at = ParseJsonLimited(Nested(kMaxJsonDepth), error);
  EXPECT_FALSE(at.is_discarded()) << error;
  EXPECT_TRUE(error.empty());

  for (size_t depth : {kMaxJsonDepth + 1, size_t{65000}, size_t{1000000}}) {
    SCOPED_TRACE(depth);
    auto deep = ParseJsonLimited(Nested(depth), error);
    EXPECT_TRUE(deep.is_discarded());
    EXPECT_NE(error.find("deeper than " + std::to_string(kMaxJsonDepth)), std::string::npos) << error;
  }
  // Objects count as levels too, mixed with arrays.
  std::string mixed;
  // Opens kMaxJsonDepth + 1 levels, one too many, and closes none. The depth message must still
  // win over the missing end, so the limit is met while reading.
  for (size_t i = 0; i <= kMaxJsonDepth; ++i) mixed += i % 2 ? "[" : "{\"k\":";
  EXPECT_TRUE(ParseJsonLimited(mixed, error).is_discarded());
  EXPECT_NE(error.find("deeper than"), std::string::npos) << error;
}

TEST(JsonLimits, ReadsWhatThePlainParserReadsAndReportsSyntaxErrors) {
  std::string error;
  // ordered_json keeps b ahead of a; the plain json type would sort the keys and change the dump.
  auto j = ParseJsonLimited<nlohmann::ordered_json>("// settings\n{\"b\":1,\"a\":[true,null,\"x\"]}", error, true);
  ASSERT_FALSE(j.is_discarded()) << error;
  EXPECT_EQ(j.dump(), R"({"b":1,"a":[true,null,"x"]})");

  for (const char* bad : {"{", "[1,]", "// no comments here\n{}", "", "1 2"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(ParseJsonLimited(bad, error).is_discarded());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace racer
