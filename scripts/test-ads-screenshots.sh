#!/usr/bin/env bash
# The consent dialog, a native ad and an icon ad in a real window without a
# screen (SDL's offscreen driver, or Xvfb when that fails), in English and in
# Chinese. The pictures stay in artifacts/ (ads-en-consent.png, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${RACER_BIN:-build/debug/racer}"
[ -x "$bin" ] || { echo "test-ads-screenshots: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p artifacts
for lang in en zh; do
  out="artifacts/ads-$lang"
  rm -f "$out"-consent.png "$out"-native.png "$out"-icon.png
  if ! SDL_VIDEODRIVER=offscreen timeout 180 /usr/bin/python3 scripts/ads_screenshots.py "$bin" "$out" --lang "$lang" \
       >"$out.log" 2>&1; then
    echo "test-ads-screenshots: $lang: the offscreen driver failed (see $out.log); trying Xvfb" >&2
    command -v xvfb-run >/dev/null || { echo "test-ads-screenshots: no xvfb-run" >&2; exit 1; }
    SDL_VIDEODRIVER=x11 timeout 180 xvfb-run -a -s '-screen 0 1280x720x24' \
      /usr/bin/python3 scripts/ads_screenshots.py "$bin" "$out" --lang "$lang" >>"$out.log" 2>&1
  fi
  for shot in consent native icon; do
    [ -s "$out-$shot.png" ] || { echo "test-ads-screenshots: $out-$shot.png missing (see $out.log)" >&2; exit 1; }
  done
  echo "test-ads-screenshots: $lang: ok"
done
