#!/usr/bin/env bash
# A drive in progress in a real window without a screen (SDL's offscreen
# driver, or Xvfb when that fails): the car on the road with the controls
# and the small map, then the whole-world map, then the driver walking
# beside the car. The pictures stay in artifacts/ (drive-1.png .. drive-3.png);
# the log reports the level start.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/screenshots.sh
tag=test-drive-screenshots
shots_racer "$tag"
mkdir -p artifacts
out=artifacts/drive
pictures=("$out-1.png" "$out-2.png" "$out-3.png")
rm -f "${pictures[@]}"
shots_run "$tag" "$out.log" 300 1280x720x24 scripts/drive_screenshots.py "$bin" "$out"
shots_expect "$tag" "$out.log" "${pictures[@]}"
grep "level start" "$out.log" || true
echo "$tag: ok"
