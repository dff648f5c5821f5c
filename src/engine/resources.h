// Resources by path: templates (object trees as data), pictures and sounds.
// "UI/Canvas" -> assets/UI/Canvas.json, "Sounds/Button" -> assets/Sounds/Button.wav,
// pictures -> assets/<path>.png or a picture made in code and registered.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameobject.h"

namespace racer {

struct Texture {
  Texture();
  // With its pixels from the start: a picture decoded on a worker thread is
  // complete before anyone can see it.
  Texture(int width, int height, std::vector<uint8_t> rgba);
  Texture(const Texture& other);
  Texture& operator=(const Texture& other) = default;
  ~Texture();

  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width*height*4, first row at the bottom (may be let go, below)
  uint32_t version = 1;       // bumped when pixels change, for the GPU copy
  bool filterLinear = true;
  bool isRenderTarget = false;
  bool glyphs = false;        // a glyph atlas: counted as the fonts' memory
  uintptr_t gpu = 0;          // backend handle

  // The PNG a picture was read from; empty for pictures made in code, whose
  // pixels are always kept. While a GPU backend keeps pictures (a window is
  // open), a picture from a file holds no pixels until it is first drawn,
  // and lets them go again once they are uploaded: they are read again from
  // the file when needed (a GPU copy dropped, the atlas started over).
  std::string sourceFile;

  // rgba holds the whole picture.
  bool HasPixels() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
  }
  // HasPixels, or they can be read again.
  bool PixelsAvailable() const { return HasPixels() || (!sourceFile.empty() && !reloadFailed_); }
  // Makes rgba hold the picture, reading the file again when the pixels
  // were let go. False (logged once) when there are none to be had.
  bool EnsurePixels();
  // Called after an upload: frees rgba when the picture can be read again
  // and a GPU backend keeps pictures; otherwise nothing happens.
  void ReleasePixels();
  // Every pixel fully opaque, as far as is known: worked out once per
  // version while the pixels are at hand (before they are let go), false
  // while unknown. The interface tells by it that a picture hides what is
  // behind it.
  bool Opaque();

  // Counted per open window: while any is open, pictures from files live on
  // the GPU only (the first window to open lets go of the pixels of those
  // read before it).
  static void SetGpuKeepsPictures(bool on);
  static bool gpuKeepsPictures();
  // CPU bytes of every texture alive (pixels held), glyph atlases apart.
  static int64_t CpuBytesOfAll(bool glyphAtlases);

 private:
  bool reloadFailed_ = false;
  uint32_t opaqueVersion_ = 0;  // the version opaque_ was worked out for; 0: not yet
  bool opaque_ = false;
};
using TexturePtr = std::shared_ptr<Texture>;

struct Sprite {
  std::string name;
  TexturePtr texture;
  Rect rect;                 // pixels within the texture
  float border[4] = {0, 0, 0, 0};  // left, bottom, right, top (nine-slice)
  float pixelsPerUnit = 100;
  Vec2 nativeSize() const { return {rect.width, rect.height}; }
};

// The samples of a WAV file's data chunk, read a piece at a time as a long
// clip plays, instead of decoded whole. Reads may come from any thread.
class WavStream {
 public:
  // Null, with `error` saying why, for a file DecodeWav would refuse too.
  static std::shared_ptr<WavStream> Open(const std::string& file, std::string& error);
  ~WavStream();
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  // Frames [first, first + count), interleaved, -1..1, into `out`; the
  // number read: fewer at the end, or when the file can no longer be read.
  int Read(int64_t first, int count, float* out) const;
  // True once after a read failed, for one log line from the game's thread.
  bool TakeFailure() const;
  const std::string& file() const { return file_; }

 private:
  WavStream() = default;
  std::string file_;
  int fd_ = -1;
  int sampleRate_ = 0, channels_ = 0;
  int64_t frames_ = 0;
  int64_t dataOffset_ = 0;
  uint16_t tag_ = 0, bits_ = 0;
  mutable std::atomic<bool> failed_{false}, failureTaken_{false};
};

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1; empty when streamed
  // A long clip is streamed from its file instead (sampleRate and channels
  // are the file's).
  std::shared_ptr<const WavStream> stream;
  int64_t frameCount() const {
    if (stream) return stream->frames();
    return channels > 0 ? static_cast<int64_t>(samples.size() / channels) : 0;
  }
  float length() const { return sampleRate > 0 ? static_cast<float>(frameCount()) / sampleRate : 0; }
};

struct TemplateData;     // parsed template, opaque outside resources.cpp
struct TemplateBuilder;  // instantiation state, likewise

class Resources {
 public:
  explicit Resources(std::string assetDir);
  ~Resources();
  const std::string& assetDir() const { return assetDir_; }

  // A template instantiated as an object tree: components created, fields
  // bound, then every component awoken. Null (and an error line naming the
  // file and field) when the template is missing or malformed.
  GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
  bool HasTemplate(const std::string& path);

  SpritePtr LoadSprite(const std::string& path);   // null when missing
  ClipPtr LoadClip(const std::string& path);       // null when missing
  // Pictures and clips made in code register under a path.
  void RegisterSprite(const std::string& path, SpritePtr s);
  void RegisterClip(const std::string& path, ClipPtr c);
  void RegisterSpriteMaker(std::function<SpritePtr(const std::string& path)> maker);
  // Bytes of the sound samples held (for the memory report).
  int64_t clipBytes() const;
  // Extra roots searched before assetDir (asset packs).
  void AddSearchRoot(const std::string& dir);
  // Reads assets/<path> as text; false when absent.
  bool ReadText(const std::string& relativePath, std::string& out) const;
  std::string Locate(const std::string& relativePath) const;  // "" when absent
  // A nested template, built as part of an outer one.
  GameObject* InstantiateInto(const std::string& path, Transform* parent, TemplateBuilder& b);

 private:
  std::shared_ptr<TemplateData> LoadTemplate(const std::string& path);
  std::string assetDir_;
  std::vector<std::string> roots_;
  std::map<std::string, std::shared_ptr<TemplateData>> templates_;
  // Pictures registered or made in code stay; pictures read from files are
  // cached only while something holds them, and read again after.
  std::map<std::string, SpritePtr> registered_;
  std::map<std::string, std::weak_ptr<Sprite>> loaded_;
  // sprites.json of each folder, read once: picture name -> nine-slice border.
  std::map<std::string, std::map<std::string, std::array<float, 4>>> borders_;
  const std::map<std::string, std::array<float, 4>>& BordersOf(const std::string& dir);
  std::map<std::string, ClipPtr> clips_;
  std::vector<std::function<SpritePtr(const std::string&)>> makers_;
};

// Finds the assets folder: $RACER_ASSETS, next to the executable
// (../share/racer/assets, ./assets), or the source tree.
std::string DefaultAssetDir();

// PNG and WAV files.
TexturePtr DecodePng(const std::string& file, std::string& error);
// The picture resampled to newW x newH (a filtered resample, colour weighted
// by alpha so that edges keep their colour); rows keep their order.
std::vector<uint8_t> ResizePicture(const uint8_t* rgba, int w, int h, int newW, int newH);
// Only the size from the file's header (cheap: nothing is decoded).
bool ReadPngSize(const std::string& file, int& width, int& height, std::string& error);
bool EncodePng(const std::string& file, int w, int h, const uint8_t* rgbaTopRowFirst, std::string& error);
ClipPtr DecodeWav(const std::string& file, std::string& error);
// Clips longer than this are streamed by LoadClip (the music); shorter ones
// are decoded whole, as effects start at once and often overlap.
constexpr float kStreamedClipSeconds = 8;
bool EncodeWav(const std::string& file, const AudioClip& clip, std::string& error);  // 16-bit PCM

}  // namespace racer
