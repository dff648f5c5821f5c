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
#include <cstdint>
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

// One load through the cache. It completes in a frame after the one that
// asked for it, when polled; then either `error` holds the reason or `pack`
// is the loaded pack.
struct PackRequest {
  bool isDone = false;
  std::string error;
  std::shared_ptr<AssetPack> pack;
  // True once done; does the work on the first poll in a later frame.
  bool Poll();

 private:
  friend class PackCache;
  uint64_t askedInFrame = 0;
  std::string hostPath;
  int version = 0;
};

// The platform's download cache for packs. On the desktop packs are local
// folders: the cache is ready at once, and a load checks and mounts the pack
// in the next frame (the way an asynchronous load reports back). A platform
// that fills its cache later reports not ready until then (SetReady).
class PackCache {
 public:
  static PackCache& Get();

  bool ready() const { return ready_; }
  void SetReady(bool r) { ready_ = r; }

  // Where packs may live, canonical, in search order.
  std::vector<std::string> AllowedRoots() const;
  // Asks for the pack at `hostPath` (absolute, or relative to a pack
  // folder). When the request completes the pack has been checked against
  // its manifest and, when sound, added to the resource search.
  std::shared_ptr<PackRequest> Load(const std::string& hostPath, int version);
  const std::vector<std::shared_ptr<AssetPack>>& loaded() const { return loaded_; }

 private:
  friend struct PackRequest;
  void Complete(PackRequest& req);
  bool ready_ = true;
  std::vector<std::shared_ptr<AssetPack>> loaded_;
};

// 64-bit FNV-1a of a file's bytes as 16 hex digits; "" when unreadable.
std::string PackFileHash(const std::string& file);
// Writes manifest.json for every file below `dir` (packaging; tests).
bool WritePackManifest(const std::string& dir, const std::string& name, int version, std::string& error);

}  // namespace racer
