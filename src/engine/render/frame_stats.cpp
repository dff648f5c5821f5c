/*
 * Gathers per-frame samples into running sums and publishes their means about once a second.
 * AddFrame does the summing and publishing, SetMemory stores the latest memory report, and Last
 * copies out a snapshot that Lines can format as text. The sums, the published figures and the
 * memory report share one mutex, so a reader on another thread sees a consistent set.
 */
#include "engine/render/frame_stats.h"

#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "engine/engine.h"

namespace racer {

namespace {

// Figures belong to one engine's frames.
const bool g_statsReset = (Engine::AtEngineEnd([] { FrameStats::Reset(); }), true);

struct Accumulator {
  // Negative until the first sample arrives, which then starts the clock.
  double secondStart = -1;
  int frames = 0;
  double cpuMs = 0, gpuWaitMs = 0, drawnShare = 0;
  FrameSample lastSample;
  FrameStatsSnapshot published;
  MemoryReport memory;
};

std::mutex g_mutex;  // the automation reader may ask from another thread
Accumulator g_acc;

std::string Mib(int64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return buf;
}

}  // namespace

void FrameStats::AddFrame(double now, const FrameSample& sample) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Accumulator& a = g_acc;
  if (a.secondStart < 0) a.secondStart = now;
  // The sample that crosses the second publishes those before it and is itself counted in the next
  // span. Dividing by the real span keeps the rate honest: 30 frames over 1.02 s give 29.4 fps,
  // not 30.
  if (now - a.secondStart >= 1.0) {
    const double span = now - a.secondStart;
    a.published.fps = a.frames / span;
    a.published.frameMs = a.frames ? a.cpuMs / a.frames : 0;
    a.published.gpuWaitMs = a.frames ? a.gpuWaitMs / a.frames : 0;
    a.published.drawnShare = a.frames ? a.drawnShare / a.frames : 1;
    a.published.drawCalls = a.lastSample.drawCalls;
    a.published.triangles = a.lastSample.triangles;
    a.secondStart = now;
    a.frames = 0;
    a.cpuMs = a.gpuWaitMs = a.drawnShare = 0;
  }
  ++a.frames;
  a.cpuMs += sample.cpuMs;
  a.drawnShare += sample.drawnShare;
  a.gpuWaitMs += sample.gpuWaitMs;
  a.lastSample = sample;
}

void FrameStats::SetMemory(const MemoryReport& memory) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_acc.memory = memory;
}

FrameStatsSnapshot FrameStats::Last() {
  FrameStatsSnapshot s;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    s = g_acc.published;
    // Before the first whole second, the frames so far.
    if (s.fps == 0 && g_acc.frames > 0) {
      // Only the per-frame figures are filled in; fps stays 0 because no whole second has been
      // measured.
      s.frameMs = g_acc.cpuMs / g_acc.frames;
      s.gpuWaitMs = g_acc.gpuWaitMs / g_acc.frames;
      s.drawnShare = g_acc.drawnShare / g_acc.frames;
      s.drawCalls = g_acc.lastSample.drawCalls;
      s.triangles = g_acc.lastSample.triangles;
    }
    s.memory = g_acc.memory;
  }
  // Read after the lock is released, so file access does not hold up the frame loop in AddFrame.
  s.rssBytes = ResidentBytes();
  return s;
}

int64_t FrameStats::ResidentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long size = 0, resident = 0;
  const int read = std::fscanf(f, "%lld %lld", &size, &resident);
  std::fclose(f);
  // The second field of statm counts pages, not bytes: 2560 pages of 4096 bytes are 10 MiB. Both
  // fields must parse, or the result is 0.
  return read == 2 ? resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::string FrameStats::Lines(const FrameStatsSnapshot& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.1f fps  frame %.2f ms  gpu wait %.2f ms\n%d draw calls  %d triangles  drawn %.0f %%\n",
                s.fps, s.frameMs, s.gpuWaitMs, s.drawCalls, s.triangles, s.drawnShare * 100.0);
  return std::string(buf) + "textures " + Mib(s.memory.textures) + "  meshes " + Mib(s.memory.meshes) + "\nfonts " +
         Mib(s.memory.fonts) + "  audio " + Mib(s.memory.audio) + "\nprocess " + Mib(s.rssBytes);
}

void FrameStats::Reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // This drops the memory report as well, so Last shows zero bytes by kind until SetMemory is
  // called again.
  g_acc = Accumulator{};
}

}  // namespace racer
