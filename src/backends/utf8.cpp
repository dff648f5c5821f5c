/*
 * Converts between UTF-8 bytes and code points, replacing whatever is malformed with
 * kReplacementChar instead of failing. DecodeUtf8 drives NextCodepoint through the text.
 */
#include "backends/utf8.h"

namespace racer {

// Needs pos < s.size(). Bad input moves pos by one byte only, so each call makes progress and
// decoding resumes at the very next byte.
char32_t NextCodepoint(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra;
  char32_t cp, minimum;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; minimum = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; minimum = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; minimum = 0x10000; }
  else { ++pos; return kReplacementChar; }  // stray continuation or 0xF8..0xFF
  // pos + extra is the index of the last byte needed, so it must be below the size.
  if (pos + extra >= s.size()) {  // truncated at the end of the text
    ++pos;
    return kReplacementChar;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(pos + k);
    if ((b & 0xC0) != 0x80) { ++pos; return kReplacementChar; }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 would give 0, below 0x80), surrogates and values past the
  // Unicode range.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacementChar;
  }
  pos += extra + 1;
  return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Enough for any input, as each code point uses up at least one byte.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out.push_back(NextCodepoint(text, i));
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Replaced first, so what is written can be decoded again.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace racer
