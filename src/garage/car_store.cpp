/*
 * Builds the preference key for a fitted part and brings stored values into a form that can be
 * drawn. A colour float goes from Prefs through ReadUnitFloat, which logs rejected values with the
 * help of FloatText; plate text goes through CleanPlateText, one UTF-8 sequence at a time. Both
 * return a usable value on bad input, and neither writes the corrected value back to storage.
 */
#include "garage/car_store.h"

#include <charconv>
#include <cmath>

#include "engine/log.h"
#include "engine/prefs.h"

namespace racer {

std::string CarKeys::Part(int group, int carIndex) {
  return "CarPartsType" + std::to_string(group) + "Car" + std::to_string(carIndex);
}

std::string FloatText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

float ReadUnitFloat(const Prefs& prefs, const std::string& key, float def) {
  const float v = prefs.GetFloat(key, def);
  // Tested before the range check because comparisons with NaN are false: a NaN would pass that
  // check and be returned.
  if (!std::isfinite(v)) {
    Log::Error("存储的颜色值无效：" + key + " = " + FloatText(v) + "，改用 " + FloatText(def));
    return def;
  }
  if (v < 0 || v > 1) {
    const float c = v < 0 ? 0.0f : 1.0f;
    Log::Error("存储的颜色值超出范围：" + key + " = " + FloatText(v) + "，改用 " + FloatText(c));
    return c;
  }
  return v;
}

namespace {
// Length of the UTF-8 sequence starting at s[i]; 0 when it is broken.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xE8 >> 4 is 14, so 3 bytes.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return 0;
  return n;
}
}  // namespace

std::string CleanPlateText(const std::string& text, bool* changed) {
  std::string out;
  size_t chars = 0;
  bool dropped = false;
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8Length(text, i);
    if (n == 0) {
      dropped = true;
      // Only one byte is skipped, so a valid character right after a broken byte is kept.
      ++i;
      continue;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    // C0 controls, DEL, and the C1 controls (U+0080..U+009F, 0xC2 0x80..0x9F).
    const bool control = (n == 1 && (b < 0x20 || b == 0x7F)) ||
                         (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
    if (control || chars >= kPlateMaxChars) {
      dropped = true;
    } else {
      out.append(text, i, n);
      ++chars;
    }
    i += n;
  }
  if (changed) *changed = dropped;
  return out;
}

}  // namespace racer
