#!/usr/bin/env bash
# The showroom in a real window without a screen (SDL's offscreen driver, or
# Xvfb when that fails), at quality 3: the paint page with a metallic and
# with a matte body, the body selection with two different sets of parts.
# The pictures stay in artifacts/ (showroom-metallic.png, showroom-matte.png,
# showroom-parts-1.png, showroom-parts-2.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${RACER_BIN:-build/debug/racer}"
[ -x "$bin" ] || { echo "test-showroom-screenshots: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p artifacts
out="artifacts/showroom"
shots=(metallic matte parts-1 parts-2)
for s in "${shots[@]}"; do rm -f "$out-$s.png"; done
if ! SDL_VIDEODRIVER=offscreen timeout 400 /usr/bin/python3 scripts/showroom_screenshots.py "$bin" "$out" >"$out.log" 2>&1; then
  echo "test-showroom-screenshots: the offscreen driver failed (see $out.log); trying Xvfb" >&2
  command -v xvfb-run >/dev/null || { echo "test-showroom-screenshots: no xvfb-run" >&2; exit 1; }
  SDL_VIDEODRIVER=x11 timeout 400 xvfb-run -a -s '-screen 0 1280x720x24' \
    /usr/bin/python3 scripts/showroom_screenshots.py "$bin" "$out" >>"$out.log" 2>&1
fi
for s in "${shots[@]}"; do
  [ -s "$out-$s.png" ] || { echo "test-showroom-screenshots: $out-$s.png missing (see $out.log)" >&2; exit 1; }
done
echo "test-showroom-screenshots: ok"
