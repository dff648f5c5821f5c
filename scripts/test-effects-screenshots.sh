#!/usr/bin/env bash
# The drive's effects in a real window without a screen (SDL's offscreen
# driver, or Xvfb when that fails): the drive with its clock sign, clouds and
# birds, photo mode's depth blur and old-film look, and a car's left mirror
# seen up close in photo mode. The pictures stay in artifacts/
# (effects-drive.png, effects-photo.png, effects-film.png, effects-mirror.png).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/screenshots.sh
tag=test-effects-screenshots
shots_racer "$tag"
mkdir -p artifacts
out=artifacts/effects
pictures=("$out-drive.png" "$out-photo.png" "$out-film.png" "$out-mirror.png")
rm -f "${pictures[@]}"
shots_run "$tag" "$out.log" 400 1280x720x24 scripts/effects_screenshots.py "$bin" "$out"
shots_expect "$tag" "$out.log" "${pictures[@]}"
echo "$tag: ok"
