#!/usr/bin/env bash
# The garage in a real window without a screen (SDL's offscreen driver, or
# Xvfb when that fails): two differently painted and fitted cars, in English
# and in Chinese. The pictures stay in artifacts/ (garage-en-1.png, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${RACER_BIN:-build/debug/racer}"
[ -x "$bin" ] || { echo "test-garage-screenshots: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p artifacts
for lang in en zh; do
  out="artifacts/garage-$lang"
  rm -f "$out"-1.png "$out"-2.png
  if ! SDL_VIDEODRIVER=offscreen timeout 180 /usr/bin/python3 scripts/garage_screenshots.py "$bin" "$out" --lang "$lang" \
       >"$out.log" 2>&1; then
    echo "test-garage-screenshots: $lang: the offscreen driver failed (see $out.log); trying Xvfb" >&2
    command -v xvfb-run >/dev/null || { echo "test-garage-screenshots: no xvfb-run" >&2; exit 1; }
    SDL_VIDEODRIVER=x11 timeout 180 xvfb-run -a -s '-screen 0 1280x720x24' \
      /usr/bin/python3 scripts/garage_screenshots.py "$bin" "$out" --lang "$lang" >>"$out.log" 2>&1
  fi
  for n in 1 2; do
    [ -s "$out-$n.png" ] || { echo "test-garage-screenshots: $out-$n.png missing (see $out.log)" >&2; exit 1; }
  done
  echo "test-garage-screenshots: $lang: ok"
done
