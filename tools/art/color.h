// Colours with straight alpha in sRGB space, and the house palette.
#pragma once
#include <cstdint>

#include "geometry.h"

namespace racer::art {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Color Fade(float k) const { return {r, g, b, a * k}; }
};

constexpr Color Hex(uint32_t rgb, float a = 1.f) {
  return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, a};
}

inline Color MixColor(Color x, Color y, float t) {
  return {Mix(x.r, y.r, t), Mix(x.g, y.g, t), Mix(x.b, y.b, t), Mix(x.a, y.a, t)};
}
inline Color Lighten(Color c, float t) { return MixColor(c, Color{1, 1, 1, c.a}, t); }
inline Color Darken(Color c, float t) { return MixColor(c, Color{0, 0, 0, c.a}, t); }

// The palette. docs/style.md lists the same values with their roles; change
// both together so panel templates and pictures stay in step.
namespace pal {
// Backgrounds, from deepest to lightest.
inline constexpr Color kNight = Hex(0x070A24);
inline constexpr Color kNavy = Hex(0x0E1440);
inline constexpr Color kIndigo = Hex(0x1B2366);
inline constexpr Color kPanel = Hex(0x222C7A);
inline constexpr Color kPanelTop = Hex(0x2D3A96);
inline constexpr Color kCard = Hex(0x33429F);
inline constexpr Color kCardTop = Hex(0x4154B8);
inline constexpr Color kOutline = Hex(0x050824);
// Accents.
inline constexpr Color kCyan = Hex(0x22D3FF);
inline constexpr Color kCyanLight = Hex(0x8AEBFF);
inline constexpr Color kCyanDark = Hex(0x0A86C8);
inline constexpr Color kCyanDeep = Hex(0x064F8C);
inline constexpr Color kOrange = Hex(0xFF8A1F);
inline constexpr Color kOrangeLight = Hex(0xFFB54D);
inline constexpr Color kOrangeDark = Hex(0xD9530B);
inline constexpr Color kOrangeDeep = Hex(0x9A3206);
inline constexpr Color kGold = Hex(0xFFC928);
inline constexpr Color kGoldLight = Hex(0xFFEA8A);
inline constexpr Color kGoldDark = Hex(0xD08A00);
inline constexpr Color kGoldDeep = Hex(0x8A5200);
inline constexpr Color kGreen = Hex(0x3DDC6E);
inline constexpr Color kGreenLight = Hex(0x9CFF8A);
inline constexpr Color kGreenDark = Hex(0x17A34A);
inline constexpr Color kGreenDeep = Hex(0x0B6630);
inline constexpr Color kRed = Hex(0xFF3D5A);
inline constexpr Color kRedLight = Hex(0xFF8A9A);
inline constexpr Color kRedDark = Hex(0xC8163A);
inline constexpr Color kRedDeep = Hex(0x7E0A24);
// Title ribbons: an electric blue between the cyan and the indigo.
inline constexpr Color kBlueLight = Hex(0x5CC8FF);
inline constexpr Color kBlue = Hex(0x2A8BFF);
inline constexpr Color kBlueDark = Hex(0x1A55D6);
inline constexpr Color kBlueDeep = Hex(0x0F2E8A);
inline constexpr Color kPurple = Hex(0x9B4DFF);
inline constexpr Color kPurpleDark = Hex(0x5B22B8);
inline constexpr Color kPink = Hex(0xFF4FA3);
inline constexpr Color kGray = Hex(0x7D86AD);
inline constexpr Color kGrayLight = Hex(0xB4BBD8);
inline constexpr Color kGrayDark = Hex(0x4C5478);
inline constexpr Color kGrayDeep = Hex(0x2C3150);
// Text.
inline constexpr Color kWhite = Hex(0xFFFFFF);
inline constexpr Color kTextSoft = Hex(0xC9D4FF);
inline constexpr Color kTextMuted = Hex(0x8D99CF);
// Glyph icons are white with this soft underside tone, so a tint still reads.
inline constexpr Color kGlyphShade = Hex(0xD6E0FF);
inline constexpr Color kShadow = Hex(0x040621);
}  // namespace pal

}  // namespace racer::art
