// UTF-8 decoding for text drawing and typed input. Malformed bytes never
// stop the game: each one reads as U+FFFD and decoding goes on.
#pragma once
#include <string>
#include <string_view>

namespace racer {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at text[pos] and moves pos past it.
// Overlong forms, surrogates, values above U+10FFFF and truncated sequences
// consume one byte and give U+FFFD.
char32_t NextCodepoint(std::string_view text, size_t& pos);
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace racer
