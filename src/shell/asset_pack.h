// Asset packs: extra resources the host can hand the game at run time.
//
// A pack is a folder holding a manifest.json and the files it lists:
//
//   {"format": "racer-pack", "version": 1, "name": "winter",
//    "resources": [{"path": "UI/Sprites/bg_snow.png", "size": 20412,
//                   "fnv1a64": "9f0c3d2e4b1a7765"}, ...]}
//
// Resource paths are relative to the pack folder and use the same layout as
// assets/ ("UI/…", "Sounds/…"). A loaded pack becomes a resource search root,
// searched before the built-in assets. Packs may live only under the pack
// folders (<data dir>/packs and the assets' Packs/); see docs/scenes.md.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace racer {

struct AssetPack {
  std::string name;
  std::string dir;  // canonical folder
  int version = 0;
  std::vector<std::string> resources;
};

// One load through the cache. Completes when isDone is set; then either
// `error` holds the reason or `pack` is the loaded pack.
struct PackRequest {
  bool isDone = false;
  std::string error;
  std::shared_ptr<AssetPack> pack;
};

// The platform's download cache for packs. On the desktop packs are local
// folders: the cache is ready at once and a load checks and mounts the pack
// within the call. A platform that fills its cache later reports not ready
// until then (SetReady).
class PackCache {
 public:
  static PackCache& Get();

  bool ready() const { return ready_; }
  void SetReady(bool r) { ready_ = r; }

  // Where packs may live, canonical, in search order.
  std::vector<std::string> AllowedRoots() const;
  // Checks the pack at `hostPath` (absolute, or relative to a pack folder)
  // against its manifest and, when sound, adds it to the resource search.
  std::shared_ptr<PackRequest> Load(const std::string& hostPath, int version);
  const std::vector<std::shared_ptr<AssetPack>>& loaded() const { return loaded_; }

 private:
  bool ready_ = true;
  std::vector<std::shared_ptr<AssetPack>> loaded_;
};

// 64-bit FNV-1a of a file's bytes as 16 hex digits; "" when unreadable.
std::string PackFileHash(const std::string& file);
// Writes manifest.json for every file below `dir` (packaging; tests).
bool WritePackManifest(const std::string& dir, const std::string& name, int version, std::string& error);

}  // namespace racer
