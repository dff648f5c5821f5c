#!/usr/bin/env bash
# The drive's effects in a real window without a screen (SDL's offscreen
# driver, or Xvfb when that fails): the drive with its clock sign, clouds and
# birds, photo mode's depth blur and old-film look, and a car's left mirror
# seen up close in photo mode. The pictures stay in artifacts/
# (effects-drive.png, effects-photo.png, effects-film.png, effects-mirror.png).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${RACER_BIN:-build/debug/racer}"
[ -x "$bin" ] || { echo "test-effects-screenshots: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p artifacts
out=artifacts/effects
shots=(drive photo film mirror)
for s in "${shots[@]}"; do rm -f "$out-$s.png"; done
if ! SDL_VIDEODRIVER=offscreen timeout 400 /usr/bin/python3 scripts/effects_screenshots.py "$bin" "$out" >"$out.log" 2>&1; then
  echo "test-effects-screenshots: the offscreen driver failed (see $out.log); trying Xvfb" >&2
  command -v xvfb-run >/dev/null || { echo "test-effects-screenshots: no xvfb-run" >&2; exit 1; }
  SDL_VIDEODRIVER=x11 timeout 400 xvfb-run -a -s '-screen 0 1280x720x24' \
    /usr/bin/python3 scripts/effects_screenshots.py "$bin" "$out" >>"$out.log" 2>&1
fi
for s in "${shots[@]}"; do
  [ -s "$out-$s.png" ] || { echo "test-effects-screenshots: $out-$s.png missing (see $out.log)" >&2; exit 1; }
done
echo "test-effects-screenshots: ok"
