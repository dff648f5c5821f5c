#!/usr/bin/env bash
# A drive in progress in a real window without a screen (SDL's offscreen
# driver, or Xvfb when that fails): the car on the road with the controls
# and the small map, then the whole-world map. The pictures stay in
# artifacts/ (drive-1.png, drive-2.png); the log reports the level start.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${RACER_BIN:-build/debug/racer}"
[ -x "$bin" ] || { echo "test-drive-screenshots: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p artifacts
out=artifacts/drive
rm -f "$out"-1.png "$out"-2.png
if ! SDL_VIDEODRIVER=offscreen timeout 300 /usr/bin/python3 scripts/drive_screenshots.py "$bin" "$out" >"$out.log" 2>&1; then
  echo "test-drive-screenshots: the offscreen driver failed (see $out.log); trying Xvfb" >&2
  command -v xvfb-run >/dev/null || { echo "test-drive-screenshots: no xvfb-run" >&2; exit 1; }
  SDL_VIDEODRIVER=x11 timeout 300 xvfb-run -a -s '-screen 0 1280x720x24' \
    /usr/bin/python3 scripts/drive_screenshots.py "$bin" "$out" >>"$out.log" 2>&1
fi
for n in 1 2; do
  [ -s "$out-$n.png" ] || { echo "test-drive-screenshots: $out-$n.png missing (see $out.log)" >&2; exit 1; }
done
grep "level start" "$out.log" || true
echo "test-drive-screenshots: ok"
