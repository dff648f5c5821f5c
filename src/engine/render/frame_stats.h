// Frame statistics: what the last whole second of frames cost and what the
// process holds, for the on-screen overlay and the automation interface.
// The frame loop adds one sample per frame; drawing backends report the
// memory they hold by kind.
#pragma once
#include <cstdint>
#include <string>

namespace racer {

struct FrameSample {
  double cpuMs = 0;      // the game's own work: engine frame, draw lists, GL calls
  double gpuWaitMs = 0;  // waiting for the GPU to finish the frame (the swap)
  int drawCalls = 0;
  int triangles = 0;
  // Of the screen's pixels, the share this frame drew (a frame where little
  // changed draws only that part).
  double drawnShare = 1;
};

// Bytes held, by kind; GPU copies and CPU copies together (a software
// rasteriser keeps both in the process).
struct MemoryReport {
  int64_t textures = 0;
  int64_t meshes = 0;
  int64_t fonts = 0;
  int64_t audio = 0;
};

struct FrameStatsSnapshot {
  double fps = 0;
  double frameMs = 0;    // mean CPU time of the game's frame
  double gpuWaitMs = 0;  // mean
  int drawCalls = 0;     // of the last frame
  int triangles = 0;     // of the last frame
  double drawnShare = 1; // mean share of the screen drawn a frame
  MemoryReport memory;
  int64_t rssBytes = 0;
};

class FrameStats {
 public:
  // `now`: seconds of real time; a second's figures are published when the
  // next sample falls into the following second.
  static void AddFrame(double now, const FrameSample& sample);
  static void SetMemory(const MemoryReport& memory);
  // The last whole second; rssBytes read now.
  static FrameStatsSnapshot Last();
  // Resident set of this process (0 where it cannot be read).
  static int64_t ResidentBytes();
  // "60.0 fps  frame 1.20 ms  gpu 14.00 ms ..." for the overlay.
  static std::string Lines(const FrameStatsSnapshot& s);
  static void Reset();
};

}  // namespace racer
