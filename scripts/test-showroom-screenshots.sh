#!/usr/bin/env bash
# The showroom in a real window without a screen (SDL's offscreen driver, or
# Xvfb when that fails), at quality 3: the paint page with a metallic and
# with a matte body, the body selection with two different sets of parts.
# The pictures stay in artifacts/ (showroom-metallic.png, showroom-matte.png,
# showroom-parts-1.png, showroom-parts-2.png).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/screenshots.sh
tag=test-showroom-screenshots
shots_racer "$tag"
mkdir -p artifacts
out=artifacts/showroom
pictures=("$out-metallic.png" "$out-matte.png" "$out-parts-1.png" "$out-parts-2.png")
rm -f "${pictures[@]}"
shots_run "$tag" "$out.log" 400 1280x720x24 scripts/showroom_screenshots.py "$bin" "$out"
shots_expect "$tag" "$out.log" "${pictures[@]}"
echo "$tag: ok"
