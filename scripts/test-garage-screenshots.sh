#!/usr/bin/env bash
# The garage in a real window without a screen (SDL's offscreen driver, or
# Xvfb when that fails): two differently painted and fitted cars, in English
# and in Chinese. The pictures stay in artifacts/ (garage-en-1.png, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/screenshots.sh
tag=test-garage-screenshots
shots_racer "$tag"
mkdir -p artifacts
for lang in en zh; do
  out="artifacts/garage-$lang"
  pictures=("$out-1.png" "$out-2.png")
  rm -f "${pictures[@]}"
  shots_run "$tag: $lang" "$out.log" 180 1280x720x24 scripts/garage_screenshots.py "$bin" "$out" --lang "$lang"
  shots_expect "$tag" "$out.log" "${pictures[@]}"
  echo "$tag: $lang: ok"
done
