#!/usr/bin/env bash
# The driver and the menus in a real window without a screen (SDL's
# offscreen driver, or Xvfb when that fails), in English and Chinese: the
# main menu with the driver, each shop, the outfit model before and after an
# item goes on, and the check-in in a portrait and a wide window. The
# pictures stay in artifacts/players/.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${RACER_BIN:-build/debug/racer}"
[ -x "$bin" ] || { echo "test-players-screenshots: no $bin (build the debug preset first, or set RACER_BIN)" >&2; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
out=artifacts/players
mkdir -p "$out"
names=(menu-driver shop-SkinShopPanel shop-UnlockSkinShopPanel shop-GunShopPanel shop-ShopPanel outfit-before
       outfit-after menu-driver-helmet checkin-1080x2340 checkin-2340x1080)
for lang in en zh; do
  for n in "${names[@]}"; do rm -f "$out/$n-$lang.png"; done
  if ! SDL_VIDEODRIVER=offscreen timeout 300 /usr/bin/python3 scripts/players_screenshots.py "$bin" "$out" --lang "$lang" \
       >"$out/$lang.log" 2>&1; then
    echo "test-players-screenshots: $lang: the offscreen driver failed (see $out/$lang.log); trying Xvfb" >&2
    command -v xvfb-run >/dev/null || { echo "test-players-screenshots: no xvfb-run" >&2; exit 1; }
    SDL_VIDEODRIVER=x11 timeout 300 xvfb-run -a -s '-screen 0 2340x2340x24' \
      /usr/bin/python3 scripts/players_screenshots.py "$bin" "$out" --lang "$lang" >>"$out/$lang.log" 2>&1
  fi
  for n in "${names[@]}"; do
    [ -s "$out/$n-$lang.png" ] || { echo "test-players-screenshots: $out/$n-$lang.png missing (see $out/$lang.log)" >&2; exit 1; }
  done
  echo "test-players-screenshots: $lang: ok"
done
