// One frame of interface drawing as the GPU takes it: a single vertex and
// index list plus draw commands. A new command starts only when the texture
// or the clip rectangle changes, so the number of commands is the number of
// draw calls.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"

namespace racer {

struct UiVertex {
  float x, y;  // screen pixels, origin bottom left
  float u, v;
  uint32_t rgba;  // bytes r, g, b, a in memory order
};

// What a command samples: an atlas page, or a texture of its own (large
// pictures, render targets, pictures that want nearest filtering).
struct BatchTexture {
  int atlasPage = -1;
  const Texture* texture = nullptr;
  bool operator==(const BatchTexture&) const = default;
};

// Scissor rectangle in drawable pixels, origin bottom left.
struct ClipRect {
  bool enabled = false;
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ClipRect&) const = default;
  bool empty() const { return enabled && (w <= 0 || h <= 0); }
  ClipRect Intersect(const ClipRect& o) const;
};

struct DrawCommand {
  BatchTexture texture;
  ClipRect clip;
  uint32_t firstIndex = 0, indexCount = 0;
  // The texture's version when the command was made; a render target's
  // pixels change without one.
  uint32_t textureVersion = 0;
  bool liveTexture = false;
};

uint32_t PackColor(Color c);

class UiBatch {
 public:
  void Clear();
  // Later geometry uses this texture and clip; a new command opens only when
  // either differs from the current one.
  void SetState(const BatchTexture& texture, const ClipRect& clip);
  // Keeps a texture of its own alive until the frame is drawn.
  void Retain(TexturePtr t) { retained_.push_back(std::move(t)); }

  uint32_t AddVertex(const UiVertex& v) {
    vertices_.push_back(v);
    return static_cast<uint32_t>(vertices_.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Corners in the order bottom left, top left, top right, bottom right.
  void AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Commands with at least one triangle.
  const std::vector<DrawCommand>& commands() const { return commands_; }
  int drawCalls() const { return static_cast<int>(commands_.size()); }
  const std::vector<TexturePtr>& retained() const { return retained_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand> commands_;
  std::vector<TexturePtr> retained_;
  BatchTexture texture_;
  ClipRect clip_;
};

// Where the screen of `now` differs from that of `before` (drawable pixels,
// origin bottom left): the triangles whose corners moved or changed colour
// or picture, before and after, and those drawn from a render target.
// Enabled and empty when nothing changed; not enabled (all of it) when the
// two are not built alike (other commands, another order of triangles).
ClipRect ChangedArea(const UiBatch& before, const UiBatch& now);

}  // namespace racer
