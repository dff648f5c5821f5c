/*
 * Wraps one FreeType face per object: the font file is mapped, glyph numbers and advances are
 * looked up once per code point and cached in em, and bitmaps are rendered on request. The glyph
 * number that Glyph finds is what Rasterize takes. Open builds the library, mapping and face in
 * that order, and Impl's destructor undoes them. Shared walks Candidates through Open and keeps
 * its choice for the life of the process. Glyph and Rasterize change state without a lock, so one
 * Font must not be used from two threads at once.
 */
#include "backends/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_ADVANCES_H
#include FT_MODULE_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/log.h"

namespace racer {

namespace {

// FreeType's allocations, counted for the memory report. Each block carries
// its size in front, since FreeType's free does not say it.
struct CountedMemory {
  FT_MemoryRec_ rec{};
  std::atomic<int64_t> bytes{0};
};
// One maximally aligned unit, so that the pointer handed to FreeType keeps malloc's alignment
// while a long fits in front. With an alignment of 16, a request for 100 bytes takes 116 and
// returns the address 16 bytes in.
constexpr size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(FT_Memory memory, long size) {
  auto* c = static_cast<CountedMemory*>(memory->user);
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + static_cast<size_t>(size)));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  c->bytes += size;
  return block + kHeader;
}
void CountedFree(FT_Memory memory, void* p) {
  if (!p) return;
  auto* c = static_cast<CountedMemory*>(memory->user);
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  long size = 0;
  std::memcpy(&size, block, sizeof size);
  c->bytes -= size;
  std::free(block);
}
// The old size is taken from the header, not from the argument. The new block is made before the
// old one is freed, so on failure the old one stays intact, as FreeType expects of a realloc. A
// null p is a plain allocation.
void* CountedRealloc(FT_Memory memory, long, long newSize, void* p) {
  void* fresh = CountedAlloc(memory, newSize);
  if (!fresh || !p) return fresh;
  long oldSize = 0;
  std::memcpy(&oldSize, static_cast<unsigned char*>(p) - kHeader, sizeof oldSize);
  std::memcpy(fresh, p, static_cast<size_t>(std::min(oldSize, newSize)));
  CountedFree(memory, p);
  return fresh;
}

}  // namespace

struct Font::Impl {
  CountedMemory memory;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The font file, mapped: only the pages FreeType reads come into memory
  // (a Chinese font is tens of megabytes, a menu reads a few hundred kB).
  void* mapped = MAP_FAILED;
  size_t mappedSize = 0;
  std::string file;
  int faceIndex = 0;
  float unitsPerEm = 1000;
  int currentPixelSize = 0;
  // Latin text is most of what is measured: a flat table for it.
  std::array<Metrics, 128> ascii{};
  std::array<bool, 128> asciiKnown{};
  std::unordered_map<char32_t, Metrics> others;

  // The face reads from the mapping, so the mapping goes last. This body runs before the members
  // are destroyed, so `memory` is still there for CountedFree.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_Library(library);
    if (mapped != MAP_FAILED) munmap(mapped, mappedSize);
  }
  Metrics Lookup(char32_t cp) {
    Metrics m;
    m.glyph = FT_Get_Char_Index(face, cp);
    FT_Fixed adv = 0;
    // NO_SCALE gives the advance in font units: 500 in a face of 1000 units per em becomes 0.5. If
    // the call fails the advance stays 0.
    if (FT_Get_Advance(face, m.glyph, FT_LOAD_NO_SCALE, &adv) == 0) m.advance = adv / unitsPerEm;
    return m;
  }
  bool Map(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    // A mapping cannot have length 0, so an empty file leaves `mapped` at MAP_FAILED and fails
    // like a missing one. The mapping outlives the descriptor closed below.
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      mappedSize = static_cast<size_t>(st.st_size);
      mapped = mmap(nullptr, mappedSize, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    return mapped != MAP_FAILED;
  }
  // Pages of the mapping in this process's memory (not merely cached by
  // the system, which mincore would tell): the present bits of pagemap.
  int64_t ResidentFileBytes() const {
    if (mapped == MAP_FAILED) return 0;
    const size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    // One 64-bit entry per page, the last partial page included: 10000 bytes with 4096-byte pages
    // need 3 entries.
    std::vector<uint64_t> entries((mappedSize + pageSize - 1) / pageSize);
    // The table is indexed by virtual page number: with 4096-byte pages a mapping at 0x10000 is
    // page 16, whose entry starts at byte 128.
    const auto offset = static_cast<off_t>(reinterpret_cast<uintptr_t>(mapped) / pageSize * sizeof(uint64_t));
    const ssize_t got = pread(fd, entries.data(), entries.size() * sizeof(uint64_t), offset);
    ::close(fd);
    if (got <= 0) return 0;
    int64_t pages = 0;
    for (size_t i = 0; i < static_cast<size_t>(got) / sizeof(uint64_t); ++i) pages += (entries[i] >> 63) & 1;
    return pages * static_cast<int64_t>(pageSize);
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& file, int faceIndex, std::string& error) {
  auto impl = std::make_unique<Impl>();
  // FreeType keeps this pointer until FT_Done_Library. Impl sits on the heap, so the address holds
  // when the unique_ptr moves into the Font.
  FT_MemoryRec_& mem = impl->memory.rec;
  mem.user = &impl->memory;
  mem.alloc = CountedAlloc;
  mem.free = CountedFree;
  mem.realloc = CountedRealloc;
  if (FT_New_Library(&mem, &impl->library) != 0) {
    error = "FreeType could not start";
    return nullptr;
  }
  // FT_New_Library registers no modules, unlike FT_Init_FreeType; without this call no font format
  // would open.
  FT_Add_Default_Modules(impl->library);
  FT_Set_Default_Properties(impl->library);
  if (!impl->Map(file) ||
      FT_New_Memory_Face(impl->library, static_cast<const FT_Byte*>(impl->mapped),
                         static_cast<FT_Long>(impl->mappedSize), faceIndex, &impl->face) != 0) {
    error = "cannot open font " + file + " face " + std::to_string(faceIndex);
    return nullptr;
  }
  if (!FT_IS_SCALABLE(impl->face)) {
    error = "font " + file + " is not scalable";
    return nullptr;
  }
  impl->file = file;
  impl->faceIndex = faceIndex;
  impl->unitsPerEm = impl->face->units_per_EM > 0 ? impl->face->units_per_EM : 1000;
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

namespace {

bool FontconfigMatch(const char* pattern, Font::Location& out) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  bool found = false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (pat) {
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    if (match) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // `file` belongs to the match, so it is copied into the Location's string before the
        // pattern is destroyed. A missing index leaves 0.
        out = {reinterpret_cast<const char*>(file), index, "fontconfig"};
        found = true;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return found;
}

}  // namespace

std::vector<Font::Location> Font::Candidates() {
  std::vector<Location> out;
  if (const char* env = std::getenv("RACER_FONT"); env && *env) {
    const char* idx = std::getenv("RACER_FONT_INDEX");
    out.push_back({env, idx ? std::atoi(idx) : 0, "RACER_FONT"});
  }
  Location fc;
  if (FontconfigMatch(":lang=zh-cn", fc)) out.push_back(fc);
  out.push_back({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2, "fallback"});
  out.push_back({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, "fallback"});
  out.push_back({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "fallback"});
  return out;
}

// The lambda runs once, on the first call, so a null result is kept too and a font installed later
// is not picked up. The first font that opens without both test glyphs is held back while the rest
// are tried.
Font* Font::Shared() {
  static std::unique_ptr<Font> shared = [] {
    std::unique_ptr<Font> latinOnly;
    for (const Location& loc : Candidates()) {
      std::string error;
      auto font = Open(loc.file, loc.faceIndex, error);
      if (!font) continue;
      if (font->HasGlyph(U'中') && font->HasGlyph(U'A')) {
        Log::Info("font: " + font->familyName() + " (" + loc.file + " face " + std::to_string(loc.faceIndex) +
                  ", " + loc.source + ")");
        return font;
      }
      if (!latinOnly) latinOnly = std::move(font);
    }
    if (latinOnly) {
      Log::Error("font: no font with Chinese found (install fonts-noto-cjk); using " + latinOnly->file());
      return latinOnly;
    }
    Log::Error("font: no usable font found; text will not be drawn (install fonts-noto-cjk)");
    return std::unique_ptr<Font>();
  }();
  return shared.get();
}

float Font::ascender() const { return impl_->face->ascender / impl_->unitsPerEm; }
float Font::descender() const { return impl_->face->descender / impl_->unitsPerEm; }
float Font::lineHeight() const { return impl_->face->height / impl_->unitsPerEm; }
const std::string& Font::file() const { return impl_->file; }
int64_t Font::memoryBytes() const { return impl_->memory.bytes + impl_->ResidentFileBytes(); }
int Font::faceIndex() const { return impl_->faceIndex; }
std::string Font::familyName() const {
  return impl_->face->family_name ? impl_->face->family_name : "unnamed";
}

// Returned references stay valid: the array is fixed and unordered_map does not move its elements
// when it grows. Code points without a glyph are cached as well.
const Font::Metrics& Font::Glyph(char32_t cp) {
  if (cp < 128) {
    if (!impl_->asciiKnown[cp]) {
      impl_->ascii[cp] = impl_->Lookup(cp);
      impl_->asciiKnown[cp] = true;
    }
    return impl_->ascii[cp];
  }
  auto it = impl_->others.find(cp);
  if (it == impl_->others.end()) it = impl_->others.emplace(cp, impl_->Lookup(cp)).first;
  return it->second;
}

// Takes a glyph index, not a code point. A glyph without ink, such as a space, succeeds with an
// empty bitmap. On false, `out` is left as it was.
bool Font::Rasterize(uint32_t glyph, int pixelSize, bool bold, Bitmap& out) {
  FT_Face face = impl_->face;
  if (pixelSize != impl_->currentPixelSize) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    // The size is state of the face, remembered only once FreeType has accepted it, so a failed
    // change is tried again next time.
    impl_->currentPixelSize = pixelSize;
  }
  // Light hinting snaps only vertically, so advances stay those of the design
  // metrics the layout used, while stems stay sharp at small sizes.
  FT_Int32 flags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, glyph, flags) != 0) return false;
  // Emboldening alters the loaded outline, so it has to come between load and render.
  if (bold) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    // Rows in FreeType's bitmap may be padded, so they are stepped by pitch and packed to exactly
    // `width` bytes. The next load overwrites the slot, hence the copy.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
  }
  return true;
}

}  // namespace racer
