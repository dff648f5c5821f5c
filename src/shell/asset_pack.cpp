/*
 * Checks a pack folder against its manifest and adds it to the resource search. Load only records
 * the request; the work runs in Complete, which Poll calls in a later frame, so whoever holds the
 * request must keep polling it. Complete resolves the folder, tests that it lies under an allowed
 * root, verifies the listed files and mounts last, so a refused pack leaves the search untouched.
 * WritePackManifest produces the same format, and both sides use PackFileHash, so changing the
 * hash makes manifests already written fail.
 */
#include "shell/asset_pack.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_limits.h"
#include "engine/resources.h"

namespace racer {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::unique_ptr<PackCache> g_cache;

// Matches anywhere in the text, so a plain name such as "a..b" is refused too.
bool HasDotDot(const std::string& p) { return p.find("..") != std::string::npos; }

// True when `p` lies inside `root` (both canonical).
bool Inside(const fs::path& p, const fs::path& root) {
  // Compares whole path components: "/data/packs2" is not inside "/data/packs", though a text
  // prefix test would say so. A path equal to `root` counts as inside, so Complete tests for that
  // separately.
  auto r = root.begin(), q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *q != *r) return false;
  return true;
}

// Ends the request with `pack` still null. It does not leave the caller, so a return has to follow
// each call.
std::string Fail(PackRequest& req, const std::string& why) {
  req.error = why;
  req.isDone = true;
  return why;
}
}  // namespace

PackCache& PackCache::Get() {
  if (!g_cache) {
    // The static registers the hook once, however often the cache is built again after a reset.
    static const bool hooked = (Engine::AtEngineEnd([] { g_cache.reset(); }), true);
    (void)hooked;
    g_cache = std::make_unique<PackCache>();
  }
  return *g_cache;
}

std::vector<std::string> PackCache::AllowedRoots() const {
  std::vector<std::string> out;
  Engine& engine = Engine::Get();
  std::vector<fs::path> candidates;
  if (!engine.config().dataDir.empty()) candidates.push_back(fs::path(engine.config().dataDir) / "packs");
  candidates.push_back(fs::path(engine.resources().assetDir()) / "Packs");
  for (auto& c : candidates) {
    std::error_code ec;
    // The weak form also accepts a folder that does not exist yet, so a missing pack folder is
    // still listed as a root.
    fs::path canon = fs::weakly_canonical(c, ec);
    if (!ec) out.push_back(canon.string());
  }
  return out;
}

std::string PackFileHash(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  uint64_t h = 1469598103934665603ull;
  char buf[8192];
  // The last, short block makes read fail but still has a count, so it is hashed too. A file of
  // 10000 bytes goes through as 8192 and 1808, and the third read, with a count of 0, ends the
  // loop.
  while (in.read(buf, sizeof(buf)) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      // Without the cast, a byte of 0x80 or above could be sign-extended and flip the upper 56
      // bits as well.
      h ^= static_cast<unsigned char>(buf[i]);
      h *= 1099511628211ull;
    }
  }
  char out[17];
  // Zero-padded lowercase, 16 digits and the terminator. The manifest's hash is compared as text,
  // so it must be written the same way.
  std::snprintf(out, sizeof(out), "%016" PRIx64, h);
  return out;
}

std::shared_ptr<PackRequest> PackCache::Load(const std::string& hostPath, int version) {
  auto req = std::make_shared<PackRequest>();
  req->hostPath = hostPath;
  req->version = version;
  req->askedInFrame = Engine::Get().time().frameCount;
  return req;
}

bool PackRequest::Poll() {
  // Asked in frame 100, a poll in frame 100 returns false and the first one from frame 101 on does
  // the whole load before it returns. A request that is not polled never mounts anything.
  if (!isDone && Engine::Get().time().frameCount > askedInFrame) PackCache::Get().Complete(*this);
  return isDone;
}

void PackCache::Complete(PackRequest& request) {
  PackRequest* req = &request;
  const std::string& hostPath = req->hostPath;
  const int version = req->version;
  const std::string what = "asset pack " + hostPath + ": ";
  if (HasDotDot(hostPath)) {
    Fail(*req, what + "a pack path may not contain \"..\"");
    return;
  }
  // Find the folder: an absolute path as given, a relative one under each
  // pack folder in turn. Symbolic links are resolved before the check, so a
  // link cannot lead out of the pack folders either.
  std::vector<std::string> roots = AllowedRoots();
  fs::path dir;
  std::error_code ec;
  if (fs::path(hostPath).is_absolute()) {
    dir = fs::weakly_canonical(hostPath, ec);
    if (ec) {
      Fail(*req, what + ec.message());
      return;
    }
  } else {
    // The first root holding the folder wins, so a pack in the data folder hides one of the same
    // name among the assets.
    for (auto& r : roots) {
      fs::path c = fs::weakly_canonical(fs::path(r) / hostPath, ec);
      if (!ec && fs::is_directory(c)) {
        dir = c;
        break;
      }
    }
    if (dir.empty()) {
      Fail(*req, what + "no such pack in the pack folders");
      return;
    }
  }
  bool allowed = false;
  // Applies to both branches above. A root itself is refused, or "." would name the whole pack
  // folder as one pack.
  for (auto& r : roots)
    if (Inside(dir, fs::path(r)) && dir != fs::path(r)) allowed = true;
  if (!allowed) {
    Fail(*req, what + "outside the pack folders");
    return;
  }
  if (!fs::is_directory(dir)) {
    Fail(*req, what + "no such pack");
    return;
  }
  std::ifstream in(dir / "manifest.json", std::ios::binary);
  if (!in) {
    Fail(*req, what + "damaged: no manifest.json");
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  json m = ParseJsonLimited(text, error);
  if (m.is_discarded()) {
    Fail(*req, what + "damaged: manifest.json is not valid JSON (" + error + ")");
    return;
  }
  if (!m.is_object()) {
    Fail(*req, what + "damaged: manifest.json is not a JSON object");
    return;
  }
  if (!m.contains("format") || m["format"] != "racer-pack") {
    Fail(*req, what + "damaged: not a racer-pack manifest");
    return;
  }
  // The version must match exactly; a newer pack is refused as well. The type test comes first
  // because get<int> throws on a string.
  if (!m.contains("version") || !m["version"].is_number_integer() || m["version"].get<int>() != version) {
    Fail(*req, what + "version differs from the requested " + std::to_string(version));
    return;
  }
  if (!m.contains("resources") || !m["resources"].is_array()) {
    Fail(*req, what + "damaged: no resource list");
    return;
  }
  auto pack = std::make_shared<AssetPack>();
  pack->dir = dir.string();
  pack->version = version;
  pack->name = m.contains("name") && m["name"].is_string() ? m["name"].get<std::string>() : dir.filename().string();
  for (const json& r : m["resources"]) {
    // The contains tests must stay ahead of the lookups: indexing a const json object by a missing
    // key is undefined behaviour. The unsigned test turns away negative sizes.
    if (!r.is_object() || !r.contains("path") || !r["path"].is_string() || !r.contains("size") ||
        !r["size"].is_number_unsigned() || !r.contains("fnv1a64") || !r["fnv1a64"].is_string()) {
      Fail(*req, what + "damaged: a resource entry needs path, size and fnv1a64");
      return;
    }
    std::string rel = r["path"].get<std::string>();
    if (rel.empty() || HasDotDot(rel) || fs::path(rel).is_absolute()) {
      Fail(*req, what + "damaged: resource path " + rel + " leaves the pack");
      return;
    }
    fs::path file = dir / rel;
    std::error_code fe;
    if (!fs::is_regular_file(file, fe)) {
      Fail(*req, what + "damaged: " + rel + " is missing");
      return;
    }
    // The size is compared first, so a file of the wrong length is refused without being read
    // through.
    if (fs::file_size(file, fe) != r["size"].get<uint64_t>() || PackFileHash(file.string()) != r["fnv1a64"]) {
      Fail(*req, what + "damaged: " + rel + " does not match the manifest");
      return;
    }
    pack->resources.push_back(rel);
  }
  bool mounted = false;
  for (auto& p : loaded_)
    if (p->dir == pack->dir) mounted = true;
  // Loading a mounted pack again repeats every check and gives the request its own AssetPack, but
  // the search root is added only once. The comparison works because `dir` is canonical.
  if (!mounted) {
    Engine::Get().resources().AddSearchRoot(pack->dir);
    loaded_.push_back(pack);
  }
  req->pack = pack;
  req->isDone = true;
}

bool WritePackManifest(const std::string& dir, const std::string& name, int version, std::string& error) {
  std::error_code ec;
  json list = json::array();
  std::vector<fs::path> files;
  // Errors go to `ec` instead of throwing; one in mid-walk ends the loop and is reported below. A
  // manifest.json is left out at any depth, not just the top one.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().filename() != "manifest.json") files.push_back(it->path());
  if (ec) {
    error = dir + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting makes the same files give the same manifest each time.
  std::sort(files.begin(), files.end());
  for (auto& f : files)
    list.push_back({{"path", fs::relative(f, dir).generic_string()},
                    {"size", fs::file_size(f)},
                    {"fnv1a64", PackFileHash(f.string())}});
  json m = {{"format", "racer-pack"}, {"version", version}, {"name", name}, {"resources", list}};
  std::ofstream out(fs::path(dir) / "manifest.json", std::ios::binary);
  if (!(out << m.dump(2) << '\n')) {
    error = dir + ": cannot write manifest.json";
    return false;
  }
  return true;
}

}  // namespace racer
