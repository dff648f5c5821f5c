#!/usr/bin/env bash
# The driver and the menus in a real window without a screen (SDL's
# offscreen driver, or Xvfb when that fails), in English and Chinese: the
# main menu with the driver, each shop, the outfit model before and after an
# item goes on, and the check-in in a portrait and a wide window. The
# pictures stay in artifacts/players/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/screenshots.sh
tag=test-players-screenshots
shots_racer "$tag"
out=artifacts/players
mkdir -p "$out"
names=(menu-driver shop-SkinShopPanel shop-UnlockSkinShopPanel shop-GunShopPanel shop-ShopPanel outfit-before
       outfit-after menu-driver-helmet checkin-1080x2340 checkin-2340x1080)
for lang in en zh; do
  pictures=()
  for n in "${names[@]}"; do pictures+=("$out/$n-$lang.png"); done
  rm -f "${pictures[@]}"
  shots_run "$tag: $lang" "$out/$lang.log" 300 2340x2340x24 scripts/players_screenshots.py "$bin" "$out" --lang "$lang"
  shots_expect "$tag" "$out/$lang.log" "${pictures[@]}"
  echo "$tag: $lang: ok"
done
