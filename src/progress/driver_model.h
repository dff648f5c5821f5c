// The driver: a low-poly character as plain geometry, with no engine in it,
// so that the game (which makes meshes of it) and the art tool (which draws
// the shops' pictures from it) build the very same figure.
//
// Metres, y up, the figure faces +z, feet on y = 0. The figure is a rig of
// rigid pieces: each piece hangs from one bone and is given in that bone's
// own space (its origin at the bone's pivot). Colours are 0xRRGGBB.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace racer::driver {

struct P3 {
  float x = 0, y = 0, z = 0;
};
struct Face {
  P3 a, b, c;  // clockwise seen from outside
  uint32_t rgb = 0;
};
using Faces = std::vector<Face>;

enum class Bone { Hips, Torso, Head, ArmL, ForearmL, ArmR, ForearmR, LegL, ShinL, LegR, ShinR };
constexpr int kBones = 11;
struct BoneInfo {
  const char* name;
  int parent;  // -1 for the root bone
  P3 pivot;    // in the parent bone's space
};
const std::array<BoneInfo, kBones>& Rig();

struct Piece {
  Bone bone;
  std::string name;  // the scene object's name
  Faces faces;
};

// The three lines of skins the shops sell, each skin an outfit.
enum class Line { Korvo, Run, Velm };
struct Outfit {
  const char* name;
  uint32_t skin, hair, shirt, trim, pants, shoes;
  int pattern;  // 0 plain, 1 chest band, 2 centre stripe, 3 two-tone halves, 4 number on the chest
};
const std::vector<Outfit>& Outfits(Line line);
// The outfit of skin `id` of a line; the line's first for an id out of range.
const Outfit& OutfitOf(Line line, int id);

std::vector<Piece> BodyPieces(const Outfit& outfit);

// The wearable items: the outfit shop's four wears by their ids 0-3, then
// the two props of the lucky-bag event.
enum class Wear { Helmet, Gloves, Jacket, Goggles, Balloon, Shaker };
constexpr int kWears = 6;
constexpr int kShopWears = 4;
std::vector<Piece> WearPieces(Wear wear);
const char* WearName(Wear wear);

// The weapons of the weapon shop, by id, each its own model: in model space,
// the muzzle towards +z, the grip down.
constexpr int kWeapons = 5;
Faces WeaponFaces(int id);

// A pose: each bone's turn, degrees (applied z, then x, then y).
using Pose = std::array<P3, kBones>;
Pose RestPose();
Pose ShowcasePose();  // arms a little out: how the shop pictures show the figure
// The pieces placed in model space by a pose.
Faces Posed(const std::vector<Piece>& pieces, const Pose& pose);

}  // namespace racer::driver
