#!/usr/bin/env bash
# The terrain drive in a real window without a screen (SDL's offscreen
# driver, or Xvfb when that fails): the car on the island, then the island
# from above (the O key). The pictures stay in artifacts/ (terrain-drive.png,
# terrain-above.png). With --fps N, also the frame rate at quality 0 and 5
# over N seconds each (in the log).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${RACER_BIN:-build/debug/racer}"
[ -x "$bin" ] || { echo "test-terrain-screenshots: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p artifacts
out=artifacts/terrain
rm -f "$out"-drive.png "$out"-above.png
extra=()
[ "${1:-}" = "--fps" ] && extra=(--fps "${2:-10}")
if ! SDL_VIDEODRIVER=offscreen timeout 600 /usr/bin/python3 scripts/terrain_screenshots.py "$bin" "$out" "${extra[@]}" >"$out.log" 2>&1; then
  echo "test-terrain-screenshots: the offscreen driver failed (see $out.log); trying Xvfb" >&2
  command -v xvfb-run >/dev/null || { echo "test-terrain-screenshots: no xvfb-run" >&2; exit 1; }
  SDL_VIDEODRIVER=x11 timeout 600 xvfb-run -a -s '-screen 0 1280x720x24' \
    /usr/bin/python3 scripts/terrain_screenshots.py "$bin" "$out" "${extra[@]}" >>"$out.log" 2>&1
fi
for n in drive above; do
  [ -s "$out-$n.png" ] || { echo "test-terrain-screenshots: $out-$n.png missing (see $out.log)" >&2; exit 1; }
done
grep "frames per second" "$out.log" || true
echo "test-terrain-screenshots: ok"
