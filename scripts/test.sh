#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build, the sanitizer build,
# the screenshot check and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

for preset in debug asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

for extra in scripts/test-*.sh; do
  [ -e "$extra" ] || continue
  echo "== $extra =="
  bash "$extra"
done
echo "all tests passed"
