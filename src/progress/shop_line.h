// One line of shop items in the preferences store: the state of item n is
// stored under prefix + n, the item in use (where the line has one) under
// its own key.
#pragma once
#include <cstdint>
#include <string>

namespace racer {

struct ShopLine {
  std::string prefix;
  std::string currentKey;  // empty: the line has no item in use

  int32_t State(int32_t id) const;
  void SetState(int32_t id, int32_t state) const;
  // The first item is owned and in use from the start.
  void GiveFirstItem() const;
  // Pays `price` and marks the item owned; with too few coins opens the coin
  // offer and returns false.
  bool Buy(int32_t id, int32_t price) const;
  // Makes `id` the one item in use among `count` items.
  void Use(int32_t id, int32_t count) const;

  static bool IsSkinLine(const std::string& prefix);
};

// Which skin line the driver's figure wears: the prefix of the line whose
// skin was last put in use ("KorvoItemSkin", "RunItemSkin", "VelmItemSkin");
// absent, the outfit shop's line.
inline constexpr const char* kDriverSkinLineKey = "DriverSkinLine";

}  // namespace racer
