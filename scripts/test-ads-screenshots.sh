#!/usr/bin/env bash
# The consent dialog, a native ad and an icon ad in a real window without a
# screen (SDL's offscreen driver, or Xvfb when that fails), in English and in
# Chinese. The pictures stay in artifacts/ (ads-en-consent.png, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/screenshots.sh
tag=test-ads-screenshots
shots_racer "$tag"
mkdir -p artifacts
for lang in en zh; do
  out="artifacts/ads-$lang"
  pictures=("$out-consent.png" "$out-native.png" "$out-icon.png")
  rm -f "${pictures[@]}"
  shots_run "$tag: $lang" "$out.log" 180 1280x720x24 scripts/ads_screenshots.py "$bin" "$out" --lang "$lang"
  shots_expect "$tag" "$out.log" "${pictures[@]}"
  echo "$tag: $lang: ok"
done
