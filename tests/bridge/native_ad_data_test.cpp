// The native-ad record reader on hostile records: many keys, long lists,
// deep nesting, long texts.
#include "bridge/native_ad_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/json_limits.h"

namespace racer {
namespace {

// A record whose item carries `n` keys the reader does not know, each with
// a small value, an object or a list, around the keys it does.
std::string RecordWithExtraKeys(int n) {
  std::string s = R"({"code":200,"adList":[{"adId":"a1",)";
  for (int i = 0; i < n; ++i) {
    s += "\"k" + std::to_string(i) + "\":";
    s += i % 3 == 0 ? "1," : i % 3 == 1 ? R"({"x":[1,{"y":2}]},)" : R"(["t",null],)";
  }
  s += R"("creativeType":2,"imgUrlList":["http://127.0.0.1/p.png"]}]})";
  return s;
}

TEST(NativeAdRecords, HundredThousandUnknownKeysAreReadPast) {
  // An insertion-ordered tree looks every new key up among all earlier ones:
  // this record took seconds. Now unknown keys are never kept.
  std::string text = RecordWithExtraKeys(100000);
  ASSERT_LT(text.size(), 4 * kMaxMessageBytes);
  std::string why;
  auto d = ParseZantNaviteAdData(text, &why);
  ASSERT_TRUE(d) << why;
  ASSERT_EQ(d->adList.size(), 1u);
  EXPECT_EQ(d->adList[0].adId, "a1");
  EXPECT_EQ(d->adList[0].creativeType, 2);
  EXPECT_EQ(d->adList[0].imgUrlList, (std::vector<std::string>{"http://127.0.0.1/p.png"}));
  EXPECT_EQ(d->code, 200);
}

TEST(NativeAdRecords, RepeatedKnownKeysKeepTheLastAndLongListsStayWhole) {
  std::string text = "{";
  for (int i = 0; i < 100000; ++i) text += "\"code\":" + std::to_string(i) + ",";
  text += R"("adList":[)";
  for (int i = 0; i < 10000; ++i) text += (i ? "," : "") + std::string(R"({"adId":"id)") + std::to_string(i) + "\"}";
  text += "]}";
  std::string why;
  auto d = ParseZantNaviteAdData(text, &why);
  ASSERT_TRUE(d) << why;
  EXPECT_EQ(d->code, 99999);
  ASSERT_EQ(d->adList.size(), 10000u);
  EXPECT_EQ(d->adList.back().adId, "id9999");
}

TEST(NativeAdRecords, DeepNestingIsRefusedAlsoUnderAKeyNobodyReads) {
  for (const char* key : {"unknown", "config"}) {
    SCOPED_TRACE(key);
    std::string text = std::string("{\"") + key + "\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string why;
    EXPECT_FALSE(ParseZantNaviteAdData(text, &why));
    EXPECT_NE(why.find(std::to_string(kMaxJsonDepth)), std::string::npos) << why;
  }
}

TEST(NativeAdRecords, AMegabyteTitleAndSkippedValuesOfEveryKind) {
  std::string title(1 << 20, 'x');
  std::string text =
      R"({"skip":{"a":[true,false,null,1.5,-3,18446744073709551615,"s",{}],"b":{}},"adList":[{"title":")" + title +
      R"("}],"skip2":"}","code":200})";
  auto d = ParseZantNaviteAdData(text);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->adList[0].title.size(), title.size());
  EXPECT_EQ(d->code, 200);
  for (const char* bad : {R"({"skip":[1,2})", R"({"skip":1,})", R"({"a":1}{)"}) {
    SCOPED_TRACE(bad);
    std::string why;
    EXPECT_FALSE(ParseZantNaviteAdData(bad, &why));
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace racer
