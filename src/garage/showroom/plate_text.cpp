#include "garage/showroom/plate_text.h"


#include "garage/car_store.h"

namespace racer {

namespace {

// Decodes one UTF-8 sequence at `i` and moves past it; a broken sequence
// (bad lead, missing or bad continuation, overlong, surrogate, beyond
// U+10FFFF) gives U+FFFF and moves one byte.
char32_t Decode(const std::string& s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return ++i, 0xFFFF;
  char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (int k = 1; k < n; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return ++i, 0xFFFF;
    c = (c << 6) | (cb & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return ++i, 0xFFFF;
  i += n;
  return c;
}

// Latin letters and signs, CJK symbols and ideographs, full-width forms:
// what the game's typeface draws left to right.
bool OnPlate(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0x24F) || (c >= 0x2000 && c <= 0x200A) ||
         (c >= 0x2010 && c <= 0x2027) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF5E);
}

}  // namespace

std::string PlateInputText(const std::string& typed, bool* changed) {
  std::string kept;
  bool dropped = false;
  for (size_t i = 0; i < typed.size();) {
    const size_t start = i;
    if (OnPlate(Decode(typed, i)))
      kept.append(typed, start, i - start);
    else
      dropped = true;
  }
  bool cut = false;
  std::string out = CleanPlateText(kept, &cut);  // to the plate's length
  if (changed) *changed = dropped || cut;
  return out;
}

}  // namespace racer
