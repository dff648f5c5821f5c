// A JSON value read as a 32-bit integer: a JSON integer (signed or unsigned)
// inside int32_t's range, nothing else. Shared by every reader of host and
// settings JSON so that huge unsigned values never wrap into range.
#pragma once
#include <cstdint>
#include <limits>

namespace racer {

template <class Json>
bool ReadJsonInt32(const Json& v, int32_t& out) {
  if (v.is_number_unsigned()) {
    auto u = v.template get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  auto i = v.template get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(i);
  return true;
}

}  // namespace racer
