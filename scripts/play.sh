#!/usr/bin/env bash
# Sets up, builds the game (only the game: no tests, no benchmarks) and
# starts it in a window. Options are passed on to racer (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target racer
exec ./build/release/racer "$@"
