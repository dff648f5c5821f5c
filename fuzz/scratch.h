// A scratch folder for fuzz targets whose code under test reads files: one
// per process, in memory-backed /dev/shm when there is one, removed at exit.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace racer::fuzz {

class Scratch {
 public:
  Scratch() {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = base + "/racer-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }

  // Writes the bytes to `rel` below the folder (parents made) and returns its path.
  std::string Write(const std::string& rel, const uint8_t* data, size_t size) const {
    std::filesystem::path p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
    return p.string();
  }
  std::string Write(const std::string& rel, const std::string& text) const {
    return Write(rel, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }

 private:
  std::filesystem::path dir_;
};

// The one scratch folder of this fuzzing process.
inline Scratch& Files() {
  static Scratch s;
  return s;
}

}  // namespace racer::fuzz
