#!/usr/bin/env bash
# The terrain drive in a real window without a screen (SDL's offscreen
# driver, or Xvfb when that fails): the car on the island, the island from
# above (the O key), the whole-island map and the car on a fuel pad. The
# pictures stay in artifacts/ (terrain-drive.png, terrain-photo.png, terrain-above.png,
# terrain-map.png, terrain-pad.png). With --fps N, also the frame rate at quality 0 and 5
# over N seconds each (in the log).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/screenshots.sh
tag=test-terrain-screenshots
shots_racer "$tag"
mkdir -p artifacts
out=artifacts/terrain
pictures=("$out-drive.png" "$out-photo.png" "$out-above.png" "$out-map.png" "$out-pad.png")
rm -f "${pictures[@]}"
extra=()
[ "${1:-}" = "--fps" ] && extra=(--fps "${2:-10}")
shots_run "$tag" "$out.log" 600 1280x720x24 scripts/terrain_screenshots.py "$bin" "$out" "${extra[@]}"
shots_expect "$tag" "$out.log" "${pictures[@]}"
grep "frames per second" "$out.log" || true
echo "$tag: ok"
